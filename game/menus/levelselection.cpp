/*
 * Holds the helpers that the selection screens share, the switch between those screens, and a
 * carousel of ten level cards. Missions begin in startMission, which remembers the running load
 * per world so that two screens cannot start two missions at once. In the carousel, i and level
 * follow the middle card: next1 and back1 change them and placeCards lays out the cards. Play
 * hides the controls and puts up the loading overlay, then wait starts the mission a moment later
 * and update draws its progress.
 */
#include "game/menus/levelselection.h"

#include <cmath>

#include "game/ads/AdsManager.h"
#include "game/menus/back_key.h"
#include "game/state/AppConstants.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/app_control.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

// ---- shared by the selection screens ----

namespace selection {

namespace {
// The mission load that a selection screen started in this world.
struct MissionLoad {
    std::shared_ptr<AsyncSceneLoad> load;
};

// Created on first use and kept as a service of the world, so each screen there sees the same
// load.
MissionLoad& missionLoad(World& world) {
    if (auto* m = world.service<MissionLoad>()) return *m;
    return world.provide(std::make_shared<MissionLoad>());
}
}  // namespace

bool levelLocked(World& world, int mission) { return storedSettings(world).getBool(levelLockKey(mission)); }

// A finished load counts as not running, so its handle can stay in the service without blocking
// the next start.
bool missionLoadRunning(World& world) {
    const auto& load = missionLoad(world).load;
    return load && !load->isDone();
}

// Returns null for a mission that is out of range or locked, or while another is loading, and in
// these cases changes nothing. i_CurrentLevel is set before the load begins, so it already holds
// the new mission when the scene comes up.
std::shared_ptr<AsyncSceneLoad> startMission(World& world, int mission) {
    if (mission < 1 || mission > kLastMission) {
        log::debug("selection: there is no mission ", mission);
        return nullptr;
    }
    if (levelLocked(world, mission)) {
        log::debug("selection: mission ", mission, " is locked");
        return nullptr;
    }
    if (missionLoadRunning(world)) {
        log::debug("selection: a mission is already loading");
        return nullptr;
    }
    GameManager::Instance().i_CurrentLevel = mission;
    events::emit("mission chosen", std::to_string(mission));
    auto load = loadSceneAsync(world, kMissionScene);
    // Without this record another screen could start a second mission while this one loads.
    missionLoad(world).load = load;
    return load;
}

// Null gives 0 and a finished load gives 1, whatever progress reports. The finite test is needed
// because clamp hands a NaN straight back; here NaN becomes 0 and 1.2 becomes 1.
float loadFraction(const AsyncSceneLoad* load) {
    if (!load) return 0;
    if (load->isDone()) return 1;
    float p = load->progress();
    return std::isfinite(p) ? std::clamp(p, 0.f, 1.f) : 0.f;
}

// A missing object is only logged, so callers can pass the result of at without a check.
void show(Object* o, bool on) {
    if (o) o->setActive(on);
    else log::debug("selection: no object to ", on ? "show" : "hide");
}
void show(const Ref<Object>& o, bool on) { show(o.get(), on); }

void scaleXY(const Ref<Object>& o, float s) {
    if (!o) return;
    Vec3 scale = o->transform().localScale();
    o->transform().setLocalScale({s, s, scale.z});
}

Object* at(const std::vector<Ref<Object>>& list, int index) {
    // The index is tested while still signed, since -1 cast to size_t would be a huge number.
    // Callers can therefore pass n - 2 for a level without an icon and get null.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void setButtonInput(const Ref<Object>& o, bool on) {
    if (auto* b = o ? o->getComponent<Button>() : nullptr) b->setControlEnabled(on);
}

void resumeAudio(World& world) { setAudioPaused(world, false); }

void forceLandscape() { app::setOrientation(app::ScreenOrientation::LandscapeLeft); }

}  // namespace selection

using namespace selection;

// ---- the switch between the screens ----

void SelectionScreens::show(const std::string& name) {
    // The first screen with this name wins; null entries are passed over.
    for (size_t k = 0; k < screens.size(); ++k)
        if (Object* o = screens[k].get(); o && o->name() == name) {
            showIndex(static_cast<int>(k));
            return;
        }
    log::debug("selection: no screen named \"", name, "\"");
}

void SelectionScreens::showIndex(int index) {
    if (index < 0 || index >= static_cast<int>(screens.size())) return;
    if (missionLoadRunning(world())) return;  // the loading overlay stays until the mission is there
    // The other screens go off before the chosen one comes on, so this switch does not show two at
    // once. A chosen screen that is already on is not turned off in between.
    for (size_t k = 0; k < screens.size(); ++k)
        if (Object* o = screens[k].get(); o && static_cast<int>(k) != index) o->setActive(false);
    // Qualified because a bare show would find the member function, which takes a name.
    selection::show(screens[static_cast<size_t>(index)], true);
}

void SelectionScreens::update() {
    // Not while the loading overlay stands: the mission is already on its way.
    if (backKeyDown(world()) && !missionLoadRunning(world())) loadScene(world(), kMenuScene);
}

Object* SelectionScreens::current() const {
    for (const auto& s : screens)
        if (Object* o = s.get(); o && o->activeSelf()) return o;
    return nullptr;
}

// ---- the carousel ----

namespace {
constexpr int kCards = 10;
constexpr float kSlotX = 2.25f;
constexpr float kMiddleScale = 0.9f;
constexpr float kSideScale = 0.6f;
}  // namespace

bool levelselection::unlocked(int n) const { return !levelLocked(world(), n); }

void levelselection::placeCards(int middle) {
    for (int c = 0; c < static_cast<int>(levels.size()); ++c) {
        Object* card = levels[static_cast<size_t>(c)].get();
        if (!card) continue;
        // Cards count from 0 but middle counts from 1. For middle 3, card 2 gets slot 0 at x 0 and
        // scale 0.9, cards 1 and 3 go to -2.25 and 2.25 at scale 0.6, and the rest are switched
        // off. For middle 1 the left slot stays empty.
        int slot = c - (middle - 1);  // -1 previous, 0 middle, 1 next
        if (slot < -1 || slot > 1) {
            card->setActive(false);
            continue;
        }
        card->setActive(true);
        Transform& t = card->transform();
        Vec3 p = t.localPosition();
        t.setLocalPosition({kSlotX * static_cast<float>(slot), p.y, p.z});
        float s = slot == 0 ? kMiddleScale : kSideScale;
        t.setLocalScale({s, s, t.localScale().z});
    }
}

void levelselection::start() {
    load = 1;
    selection::show(loading, false);
    isok = false;
    resumeAudio(world());

    // Opens the carousel on the current level: 7 puts the seventh card in the middle and shows
    // back. A value outside 1 to 10 leaves i, level and the cards as they were.
    int L = GameManager::Instance().i_CurrentLevel;
    if (L == 1) {
        i = level = 1;
    } else if (L >= 2 && L <= kCards) {
        i = level = L;
        placeCards(L);
        selection::show(play1, false);
        selection::show(back, true);
        if (L == kCards) selection::show(next, false);
    }
    for (int n = 2; n <= kCards; ++n)
        if (unlocked(n)) {
            selection::show(at(locked, n - 2), false);
            selection::show(play1, true);
        }
}

void levelselection::update() {
    forceLandscape();
    // wait sets isok only when a load has begun, so the bar is left alone until then.
    if (!isok) return;
    if (auto* fill = filling ? filling->getComponent<Sprite>() : nullptr)
        fill->setClipRect({0, 0, loadFraction(bar.get()), 1});
}

void levelselection::next1() {
    // k keeps the old position while i changes, so the tests look at the card being left. From 4,
    // i becomes 5 and play1 shows only if level 5 is unlocked; from 10 no branch matches and
    // nothing moves.
    int k = i;
    if (k == 0) {
        i = level = 1;
    } else if (k >= 1 && k <= kCards - 2) {
        i = level = k + 1;
        placeCards(i);
        if (k == 1) selection::show(back, true);
        selection::show(play1, unlocked(k + 1));
        ++a;
    } else if (k == kCards - 1) {
        i = level = kCards;
        placeCards(kCards);
        selection::show(play1, unlocked(kCards));
        selection::show(next, false);
        ++a;
    }
}

void levelselection::back1() {
    // The reverse of next1: leaving 10 brings next back, and arriving at 1 hides back.
    int k = i;
    if (k == 1) {
        level = 1;
    } else if (k == 2) {
        i = level = 1;
        selection::show(back, false);
        placeCards(1);
        selection::show(play1, true);
    } else if (k >= 3 && k <= kCards - 1) {
        i = level = k - 1;
        placeCards(i);
        selection::show(play1, unlocked(k - 1));
    } else if (k == kCards) {
        i = level = kCards - 1;
        selection::show(next, true);
        placeCards(i);
        selection::show(play1, unlocked(kCards - 1));
    }
}

void levelselection::Play() {
    // Drops repeated presses, including those in the 0.1 seconds before wait has asked for the
    // load.
    if (starting_) return;
    // Tested before any control is hidden, so a refused level leaves the screen unchanged.
    if (level < 1 || level > kCards || levelLocked(world(), level)) {
        log::debug("levelselection: level ", level, " cannot be started");
        return;
    }
    starting_ = true;
    scaleXY(play1, 1.15f);
    scaleXY(bg, 1.f);
    selection::show(bg, false);
    selection::show(play1, false);
    selection::show(next, false);
    selection::show(back, false);
    if (!AdOnce) {
        if (auto* ads = AdsManager::Instance()) ads->showAd(adLocation::Loading);
        AdOnce = true;
    }
    selection::show(loading, true);
    // The mission is started by the operation wait, called by its registered name once the overlay
    // is already on.
    invoke("wait", 0.1f);
}

void levelselection::wait() {
    bar = startMission(world(), level);
    // The fill bar follows the load from here on.
    isok = bar != nullptr;
}

void levelselection::select(int pNum) {
    if (unlocked(pNum)) levelselect = pNum;
    selection::show(play1, true);
}

void levelselection::backlevl() {
    scaleXY(bg, 1.15f);
    scaleXY(play1, 1.f);
    loadScene(world(), kMenuScene);
}

void levelselection::stop() {
    selection::show(next, true);
    selection::show(back, true);
}
void levelselection::stop1() { selection::show(next, true); }
void levelselection::stop2() { selection::show(back, true); }

// Both arrows stop taking input but stay on screen; nexttrue and backtrue switch the input on
// again.
void levelselection::nextfalse() {
    setButtonInput(next, false);
    setButtonInput(back, false);
}
void levelselection::backfalse() { nextfalse(); }

void levelselection::nexttrue() {
    setButtonInput(next, true);
    setButtonInput(back, true);
    if (i == 3) selection::show(next, false);
    if (i == 1) {
        selection::show(back, true);
        selection::show(bg, false);
    }
}

void levelselection::backtrue() {
    if (i == 2) selection::show(next, true);
    if (i == 0) {
        selection::show(back, false);
        selection::show(bg, true);
    }
    setButtonInput(next, true);
    setButtonInput(back, true);
}

RR_REGISTER(SelectionScreens, [](auto& c) {
    c.field("screens", &SelectionScreens::screens);
    c.opWith("show", [](SelectionScreens& s, const OpArg& a) {
        if (const auto* n = std::get_if<double>(&a)) {
            // The range is tested before the cast, because converting NaN or a value too large for
            // int is undefined behaviour. 2.7 selects screen 2, and showIndex still checks it
            // against the list. A rejected number is dropped, not tried as a name.
            if (std::isfinite(*n) && *n >= 0 && *n < 1e6) s.showIndex(static_cast<int>(*n));
            return;
        }
        s.show(opArgText(a));
    });
});

RR_REGISTER(levelselection, [](auto& c) {
    c.field("next", &levelselection::next);
    c.field("back", &levelselection::back);
    c.field("play1", &levelselection::play1);
    c.field("levels", &levelselection::levels);
    c.field("leveimg", &levelselection::leveimg);
    c.field("i", &levelselection::i);
    c.field("a", &levelselection::a);
    c.field("level", &levelselection::level);
    c.field("levelselect", &levelselection::levelselect);
    c.field("locked", &levelselection::locked);
    c.field("loading", &levelselection::loading);
    c.field("bg", &levelselection::bg);
    c.field("sele", &levelselection::sele);
    c.field("filling", &levelselection::filling);
    c.field("isok", &levelselection::isok);
    c.field("load", &levelselection::load);
    c.field("loadingimage", &levelselection::loadingimage);
    c.field("AdOnce", &levelselection::AdOnce);
    c.op("next1", &levelselection::next1);
    c.op("back1", &levelselection::back1);
    c.op("Play", &levelselection::Play);
    c.op("select", &levelselection::select);
    c.op("backlevl", &levelselection::backlevl);
    c.op("stop", &levelselection::stop);
    c.op("stop1", &levelselection::stop1);
    c.op("stop2", &levelselection::stop2);
    c.op("nextfalse", &levelselection::nextfalse);
    c.op("backfalse", &levelselection::backfalse);
    c.op("nexttrue", &levelselection::nexttrue);
    c.op("backtrue", &levelselection::backtrue);
    c.op("wait", &levelselection::wait);
});

}  // namespace rr::game
