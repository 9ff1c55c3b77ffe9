/*
 * Steps a strip sideways one page at a time and keeps the buttons in line with where it comes to
 * rest. An arrow press changes pNum at once, hides the buttons and starts a tween; at its end the
 * tween calls finals after a forward slide or final after a backward one, and that handler brings
 * the buttons back. check1 and check2 mark a slide in progress and drop further presses. Starting
 * a level goes through startMission, which can still refuse.
 */
#include "game/menus/SelectionScene.h"

#include <cmath>
#include <string>

#include "game/menus/levelselection.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

using namespace selection;

namespace {
// Ignores a null object, so start can pass on what find returned without a check.
void moveLocalX(World& w, Object* o, float x, float time) {
    if (!o) return;
    TweenParams s;
    s.x = x;
    s.time = time;
    s.ease = Ease::InOutBounce;
    s.local = true;
    w.tweens().moveTo(*o, s);
}
}  // namespace

Object* SelectionScene::strip() {
    if (!item_) item_ = find("Item");
    return item_.get();
}

Object* SelectionScene::animation(int k) {
    // Page k sits at index k - 1, so k must be 1 to kPages. The vector gets its size before the
    // reference to a slot is taken, because a later resize would leave that reference dangling. An
    // empty slot is searched for again on the next call.
    if (animations_.size() < static_cast<size_t>(kPages)) animations_.resize(kPages);
    Ref<Object>& slot = animations_[static_cast<size_t>(k - 1)];
    if (!slot) slot = find("animation" + std::to_string(k));
    return slot.get();
}

void SelectionScene::playAnimations() {
    for (int k = 1; k <= kPages; ++k)
        if (auto* anim = animation(k) ? animation(k)->getComponent<SpriteAnimator>() : nullptr) anim->play();
}

void SelectionScene::stopAnimation(int k) {
    if (auto* anim = animation(k) ? animation(k)->getComponent<SpriteAnimator>() : nullptr) anim->stop();
}

void SelectionScene::start() {
    check1 = false;
    check2 = false;
    pNum = 1;
    moveLocalX(world(), strip(), 0, 1);
    moveLocalX(world(), find("Item1"), 0, 2);
    for (int n = 2; n <= kPages; ++n)
        if (!levelLocked(world(), n)) show(at(locked, n - 2), false);
    for (int k = 1; k <= kPages; ++k) animation(k);  // found while the screen is on
}

void SelectionScene::slide(float dx, const char* whenDone) {
    Object* item = strip();
    if (!item) {
        log::debug("SelectionScene: no strip \"Item\" to slide");
        return;
    }
    TweenParams s;
    s.x = item->transform().localPosition().x + dx;
    s.y = 0;
    s.time = kSlideSeconds;
    s.ease = Ease::Linear;
    s.local = false;
    // The tween calls back by operation name on this object, so the string must match a name
    // registered at the end.
    s.onComplete = whenDone;
    s.onCompleteTarget = &object();
    world().tweens().moveTo(*item, s);
}

void SelectionScene::nextB() {
    if (check1) return;
    check1 = true;
    show(play, false);
    show(backlev, false);
    ++pNum;
    slide(-kPageWidth, "finals");
    show(next, false);
    show(back, false);
    playAnimations();
}

void SelectionScene::finals() {
    Object* item = strip();
    float x = item ? item->transform().localPosition().x : 0;
    // Eight pages 8 units apart put the last one at -8 * 7 = -56. A float position need not land
    // there exactly, so -56.03 still counts as the last page, where next stays hidden.
    if (std::fabs(x - (-kPageWidth * (kPages - 1))) <= kPageTolerance) {
        // The last page: no further forward slide (check1 stays set).
        stopAnimation(kPages);
        show(back, true);
        show(play, true);
        show(backlev, true);
        return;
    }
    for (int k = 2; k <= kPages; ++k) stopAnimation(k);
    show(next, true);
    show(back, true);
    show(play, true);
    show(backlev, true);
    check1 = false;
    check2 = false;
}

void SelectionScene::backb() {
    // Tests check2 alone: check1 stays set on the last page, and testing it here would block the
    // way back.
    if (check2) return;
    check1 = true;
    check2 = true;
    show(play, false);
    show(backlev, false);
    --pNum;
    show(next, false);
    show(back, false);
    slide(kPageWidth, "final");
    playAnimations();
}

void SelectionScene::final() {
    for (int k = 2; k <= kPages; ++k) stopAnimation(k);
    show(back, true);
    show(next, true);
    show(play, true);
    show(backlev, true);
    check1 = false;
    check2 = false;
    Object* item = strip();
    // Pages rest at 0 or below, so from -0.05 upwards this is the first page. The test follows the
    // general restore because it has to hide back again.
    if (item && item->transform().localPosition().x >= -kPageTolerance) {
        show(back, false);
        show(play, true);
        show(backlev, true);
        stopAnimation(1);
    }
}

void SelectionScene::LoadNextlevel() {
    if (pNum < 1 || pNum > kPages || levelLocked(world(), pNum)) return;
    load_ = startMission(world(), pNum);
    // Null means startMission refused, for example because another mission is loading; the buttons
    // then stay as they are.
    if (!load_) return;
    show(loading, true);
    show(play, false);
    show(backlev, false);
    show(next, false);
    show(back, false);
}

void SelectionScene::backlevel() { loadScene(world(), kMenuScene); }

void SelectionScene::finalss() {
    stopAnimation(1);
    show(next, true);
    show(play, true);
    show(backlev, true);
}

void SelectionScene::finalsss() {
    if (GameManager::Instance().i_CurrentLevel != kPages) show(next, true);
    show(back, true);
    show(play, true);
    show(backlev, true);
}

RR_REGISTER(SelectionScene, [](auto& c) {
    c.field("pNum", &SelectionScene::pNum);
    c.field("locked", &SelectionScene::locked);
    c.field("loading", &SelectionScene::loading);
    c.field("back", &SelectionScene::back);
    c.field("next", &SelectionScene::next);
    c.field("play", &SelectionScene::play);
    c.field("backlev", &SelectionScene::backlev);
    c.field("check1", &SelectionScene::check1);
    c.field("check2", &SelectionScene::check2);
    c.op("nextB", &SelectionScene::nextB);
    c.op("backb", &SelectionScene::backb);
    c.op("finals", &SelectionScene::finals);
    c.op("final", &SelectionScene::final);
    c.op("LoadNextlevel", &SelectionScene::LoadNextlevel);
    c.op("backlevel", &SelectionScene::backlevel);
    c.op("finalss", &SelectionScene::finalss);
    c.op("finalsss", &SelectionScene::finalsss);
});

}  // namespace rr::game
