/*
 * Steps i through five vehicles by switching their objects on and off, and picks the locked or
 * unlocked view from stored flags. An unlock runs from adButton1, which checks the order, through
 * the probe routine to offerAdvert; the earned reward then reaches adbutton, which checks the
 * order again and writes the flag. Failures on the way show a message that a timed call hides
 * again.
 */
#include "game/menus/select.h"

#include <memory>

#include "game/ads/MobAdsNetwork.h"
#include "game/menus/levelselection.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/web_request.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

using namespace selection;

int select::b = 0;

namespace {
// Entry v - 1 belongs to vehicle v, while the key names count one higher: vehicle 1 is stored
// under CAR2_UNLOCKED. Vehicle 0 has no key.
const char* const kVehicleKeys[4] = {select::CAR2_UNLOCKED, select::CAR3_UNLOCKED, select::CAR4_UNLOCKED,
                                     select::CAR5_UNLOCKED};
constexpr int kLastVehicle = 4;
}  // namespace

int select::flag(int v) const {
    // Vehicle 0 also gives 0, the same as a locked one, so callers must treat it separately.
    if (v < 1 || v > kLastVehicle) return 0;
    return storedSettings(world()).getInt(kVehicleKeys[v - 1]);
}

Object* select::vehicle(int v) const {
    switch (v) {
        case 0: return car.get();
        case 1: return car1.get();
        case 2: return car2.get();
        case 3: return car3.get();
        case 4: return car4.get();
        default: return nullptr;
    }
}

void select::lockedView() {
    show(lock_main, true);
    show(adbutt, true);
    show(select1, false);
}

void select::unlockedView() {
    show(lock_main, false);
    show(adbutt, false);
    show(select1, true);
}

void select::viewFor(int v) {
    if (flag(v) == 0) lockedView();
    else unlockedView();
}

void select::start() {
    resumeAudio(world());
    GameManager::Instance().carsno = 0;
    show(adbutt, false);
    Settings& store = storedSettings(world());
    // The marker stays non-zero after the first run. Without it, each visit to this screen would
    // set the flags back to 0 and lock the vehicles again.
    if (store.getInt(ONCE) == 0) {
        // The marker and the keys it stands for commit together.
        store.batch([&] {
            store.setInt(ONCE, 100);
            for (const char* key : kVehicleKeys) store.setInt(key, 0);
        });
    }
    show(back1, false);
    i = a = 0;
    b = 0;
    unlockedView();
}

void select::update() { forceLandscape(); }

void select::next() {
    show(adimage, false);
    // At the last vehicle this ends without a step, though the message is already hidden. From i =
    // 3 the step turns car3 off and car4 on, then hides the next arrow.
    if (i < 0 || i >= kLastVehicle) return;
    ++i;
    GameManager::Instance().carsno = i;
    viewFor(i);
    show(vehicle(i - 1), false);
    show(vehicle(i), true);
    if (i == 1) {
        ++a;
        show(back1, true);
    }
    if (i == kLastVehicle) show(next1, false);
}

void select::back() {
    show(adimage, false);
    if (i <= 0 || i > kLastVehicle) return;
    --i;
    auto& gm = GameManager::Instance();
    gm.carsno = i;
    if (i >= 1) {
        viewFor(i);
        show(vehicle(i + 1), false);
        show(vehicle(i), true);
        show(next1, true);
        show(back1, true);
    } else {
        // viewFor(0) would give the locked view, since flag(0) is 0, so the first vehicle gets the
        // unlocked view directly.
        unlockedView();
        show(car1, false);
        show(car, true);
        show(next1, true);
        show(back1, false);
    }
}

void select::backxxx() {
    if (i == 1) {
        show(back1, false);
        show(next1, true);
    }
    if (i == 2) {
        // A step back from vehicle 2 leads to vehicle 1, hence flag(1) and not flag(2).
        int unlocked2 = flag(1);
        if (unlocked2 == 0) lockedView();
        else if (unlocked2 == 1) unlockedView();
        show(next1, true);
    }
    if (a == 2) show(next1, true);
    if (a == 0 || i <= 0) return;
    int from = i--;
    if (from == 2) {
        show(car1, true);
        show(car2, false);
    } else if (from == 1) {
        unlockedView();
        show(car, true);
        show(car1, false);
    }
}

void select::adButton1() {
    // A vehicle qualifies when it is still locked and those before it are unlocked: vehicle 3
    // needs flags 1 and 2 at 1 and its own flag not at 1. Anything else ends here without a
    // message and without a web request.
    int c = GameManager::Instance().carsno;
    bool inOrder = false;
    switch (c) {
        case 1: inOrder = flag(1) != 1; break;
        case 2: inOrder = flag(1) == 1 && flag(2) != 1; break;
        case 3: inOrder = flag(1) == 1 && flag(2) == 1 && flag(3) != 1; break;
        case 4: inOrder = flag(1) == 1 && flag(2) == 1 && flag(3) == 1 && flag(4) != 1; break;
        default: break;
    }
    if (!inOrder) return;
    if (probeRunning()) return;  // one probe at a time
    probe_ = startRoutine(probe());
}

Routine select::probe() {
    auto request = WebRequest::get(ProbeAddress, kProbeTimeoutSeconds, kProbeBodyBytes);
    while (!request->isDone()) co_await nextFrame();
    // The status is not looked at: a single received byte counts as an answer, and an empty reply
    // counts as no connection.
    bool answered = request->bytesReceived() > 0;
    request.reset();  // only whether the page answered matters; the body is dropped
    if (!answered) {
        log::debug("select: no connection for the unlock advert");
        advertNotReady();
        co_return;
    }
    offerAdvert();
}

// Shared by three failures: the page did not answer, there is no advert network, or the network
// called its second callback. The other message is switched off so that the two do not overlap.
void select::advertNotReady() {
    show(adimage, true);
    show(selecterroris, false);
    invoke("wait", kMessageSeconds);
}

void select::offerAdvert() {
    auto* network = MobAdsNetwork::Instance();
    if (!network) {
        advertNotReady();
        return;
    }
    // The callbacks may run after this screen is gone, so they hold a reference and test it
    // instead of capturing this.
    Ref<select> self(this);
    network->ShowRewardedAd(
        [self] {
            if (auto* s = self.get()) s->giveReward();
        },
        [self] {
            if (auto* s = self.get()) s->advertNotReady();
        });
}

void select::giveReward() {
    show(adimage, false);
    adbutton();
}

void select::refuse() {
    show(adimage, false);
    show(selecterroris, true);
    invoke("wait1", kMessageSeconds);
}

// Works from i at the moment of the call. The player may have moved to another vehicle since
// adButton1 passed, so the order is checked again before a flag is written. With i = 3 and flags
// 1, 1, 0, vehicle 3 is unlocked; with flags 1, 0, 0 it is refused.
void select::adbutton() {
    show(adimage, false);
    Settings& store = storedSettings(world());
    switch (i) {
        case 1:
            // An already unlocked vehicle 1 ends quietly, while vehicles 2 to 4 show the refusal
            // message in that case.
            if (flag(1) == 1) return;
            store.setInt(CAR2_UNLOCKED, 1);
            unlockedView();
            return;
        case 2:
            if (flag(1) == 1 && flag(2) != 1) {
                store.setInt(CAR3_UNLOCKED, 1);
                unlockedView();
            } else {
                refuse();
            }
            return;
        case 3:
            if (flag(1) != 1) {
                refuse();
            } else if (flag(2) == 1 && flag(3) != 1) {
                store.setInt(CAR4_UNLOCKED, 1);
                unlockedView();
            } else {
                refuse();
            }
            return;
        case 4:
            if (flag(1) != 1 || flag(2) != 1) {
                refuse();
            } else if (flag(3) == 1 && flag(4) != 1) {
                store.setInt(CAR5_UNLOCKED, 1);
                unlockedView();
            } else {
                refuse();
            }
            return;
        default:
            return;
    }
}

void select::nextlevel() {
    // The first press sets the flag, so repeated presses do not ask for the scene load again.
    if (btnpressis) return;
    loadScene(world(), kMissionScene);
    btnpressis = true;
}

void select::backlevel() { loadScene(world(), kMenuScene); }
void select::wait() { show(adimage, false); }
void select::wait1() { show(selecterroris, false); }

// These strings are the names by which scene data and bindings reach the members, so renaming one
// here breaks what refers to it. ProbeAddress is among them, so the scene can set another page.
RR_REGISTER(select, [](auto& c) {
    c.field("car", &select::car);
    c.field("car1", &select::car1);
    c.field("car2", &select::car2);
    c.field("lock_main", &select::lock_main);
    c.field("select1", &select::select1);
    c.field("next1", &select::next1);
    c.field("back1", &select::back1);
    c.field("adbutt", &select::adbutt);
    c.field("car3", &select::car3);
    c.field("car4", &select::car4);
    c.field("i", &select::i);
    c.field("a", &select::a);
    c.field("selecterroris", &select::selecterroris);
    c.field("adimage", &select::adimage);
    c.field("btnpressis", &select::btnpressis);
    c.field("ProbeAddress", &select::ProbeAddress);
    c.op("next", &select::next);
    c.op("back", &select::back);
    c.op("adButton1", &select::adButton1);
    c.op("adbutton", &select::adbutton);
    c.op("nextlevel", &select::nextlevel);
    c.op("backlevel", &select::backlevel);
    c.op("backxxx", &select::backxxx);
    c.op("wait", &select::wait);
    c.op("wait1", &select::wait1);
});

}  // namespace rr::game
