/*
 * Slides a window of three cards over the levels list, with i as the index of its left card. start
 * puts the window at the current level, and next1 and back1 move it by one. select and Play both
 * end in beginStart, which blocks further taps and schedules wait; wait asks for the mission load,
 * and isok then lets update grow the fill bar from that load.
 */
#include "game/menus/levelselection1.h"

#include <algorithm>

#include "game/menus/levelselection.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace rr::game {

using namespace selection;

namespace {
// The last full window: position 9 shows cards 9, 10 and 11 of the twelve.
constexpr int kLastPosition = 9;
constexpr int kLastLockedLevel = 12;
constexpr float kSlotX[3] = {-550.f, 0.f, 550.f};
constexpr float kSlotY = -49.8f;

void shrink(const Ref<Object>& o) {
    if (o) o->transform().setLocalScale({0, 0, 0});
}
}  // namespace

// Position 4 puts cards 4, 5 and 6 at x -550, 0 and 550, so level 5 is in the middle. Null entries
// are skipped but still take up their slot.
void levelselection1::placeWindow(int position) {
    for (int c = 0; c < static_cast<int>(levels.size()); ++c) {
        Object* card = levels[static_cast<size_t>(c)].get();
        if (!card) continue;
        int slot = c - position;
        if (slot < 0 || slot > 2) {
            card->setActive(false);
            continue;
        }
        card->setActive(true);
        card->transform().setLocalPosition({kSlotX[slot], kSlotY, 0});
    }
}

void levelselection1::start() {
    isok = false;
    resumeAudio(world());
    int L = GameManager::Instance().i_CurrentLevel;
    // Level L goes in the middle, so i is L - 1. Levels 10 and 11 share the last window, with 11
    // in its right slot; for other values the scene's own layout stays. Counting a up lets back1
    // move the window from here.
    if (L >= 2 && L <= 9) {
        i = L - 1;
        level = L;
        placeWindow(i);
        selection::show(back, true);
        ++a;
    } else if (L == 10 || L == 11) {
        i = kLastPosition;
        level = L;
        placeWindow(i);
        selection::show(next, false);
        selection::show(back, true);
        ++a;
    }
    for (int n = 2; n <= kLastLockedLevel; ++n)
        if (!levelLocked(world(), n)) selection::show(at(locked, n - 2), false);
}

void levelselection1::update() {
    forceLandscape();
    if (!isok) return;
    auto* image = filling ? filling->getComponent<UiImage>() : nullptr;
    if (!image) return;
    float now = image->fillAmount();
    // The smallest of three limits wins: from 0.5 with the load at 0.52 the bar goes to 0.52, not
    // 0.565. The max below keeps it from falling when the load reads less than what is shown.
    float grown = std::min({1.f, now + kFillStep, loadFraction(bar.get())});
    image->setFillAmount(std::max(now, grown));
}

void levelselection1::next1() {
    int k = i;
    // The last step starts at k = 8: it ends at i = 9 with level 10 in the middle and hides the
    // next arrow.
    if (k < 0 || k > kLastPosition - 1) return;
    i = k + 1;
    level = k + 2;
    placeWindow(i);
    if (k == 0) selection::show(back, true);
    if (k == kLastPosition - 1) selection::show(next, false);
    ++a;
}

void levelselection1::back1() {
    int k = i;
    if (k < 1 || k > kLastPosition) return;
    level = k;
    if (k == 1) selection::show(back, false);
    if (k == kLastPosition) selection::show(next, true);
    if (a != 0) {
        i = k - 1;
        placeWindow(i);  // also hides the card that left on the right
    }
}

void levelselection1::beginStart(int mission) {
    // Set before the delay, so that a second tap within the 0.1 s cannot change levelselect.
    starting_ = true;
    levelselect = mission;
    selection::show(loading, true);
    invoke("wait", 0.1f);
}

void levelselection1::select(int pNum) {
    if (starting_ || pNum < 1 || pNum > kLastLockedLevel || levelLocked(world(), pNum)) return;
    shrink(next);
    shrink(back);
    shrink(bg);
    beginStart(pNum);
}

void levelselection1::Play() {
    int mission = middleLevel();
    if (starting_ || mission < 1 || levelLocked(world(), mission)) return;
    shrink(play1);
    shrink(next);
    shrink(back);
    shrink(bg);
    beginStart(mission);
}

void levelselection1::wait() {
    if (levelselect < 1) return;  // no screen starts mission 0
    // startMission returns null when it refuses, and isok then stays false so that update leaves
    // the bar alone.
    bar = startMission(world(), levelselect);
    isok = bar != nullptr;
}

void levelselection1::backlevl() { loadScene(world(), kMenuScene); }

void levelselection1::stop() {
    selection::show(next, true);
    selection::show(back, true);
}
void levelselection1::stop1() { selection::show(next, true); }
void levelselection1::stop2() { selection::show(back, true); }

RR_REGISTER(levelselection1, [](auto& c) {
    c.field("levels", &levelselection1::levels);
    c.field("i", &levelselection1::i);
    c.field("a", &levelselection1::a);
    c.field("level", &levelselection1::level);
    c.field("levelselect", &levelselection1::levelselect);
    c.field("locked", &levelselection1::locked);
    c.field("play", &levelselection1::play);
    c.field("loading", &levelselection1::loading);
    c.field("bg", &levelselection1::bg);
    c.field("sele", &levelselection1::sele);
    c.field("filling", &levelselection1::filling);
    c.field("back", &levelselection1::back);
    c.field("next", &levelselection1::next);
    c.field("play1", &levelselection1::play1);
    c.field("isok", &levelselection1::isok);
    c.op("next1", &levelselection1::next1);
    c.op("back1", &levelselection1::back1);
    c.op("Play", &levelselection1::Play);
    c.op("select", &levelselection1::select);
    c.op("backlevl", &levelselection1::backlevl);
    c.op("stop", &levelselection1::stop);
    c.op("stop1", &levelselection1::stop1);
    c.op("stop2", &levelselection1::stop2);
    c.op("wait", &levelselection1::wait);
});

}  // namespace rr::game
