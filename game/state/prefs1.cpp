/*
 * Keeps the jet-ski and second-world locks as stored integers, 1 for locked and 0 for open.
 * setFIRST writes the starting set, the checks read single entries and the unlock methods set them
 * to 0.
 */
#include "game/state/prefs1.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

void prefs1::setFIRST() {
    Settings& store = storedSettings(world());
    // One batch, so the six values are committed together: the first jet-ski open, the other four
    // and the world locked.
    store.batch([&] {
        store.setInt(JETS[0], 0);
        for (int k = 1; k < 5; ++k) store.setInt(JETS[k], 1);
        store.setInt(WORLD2, 1);
    });
}

bool prefs1::check_jetski_locked(int i) {
    if (i < 1 || i > 5) {
        log::debug("prefs1: no jet-ski ", i);
        return false;
    }
    return storedSettings(world()).getInt(JETS[i - 1]) == 1;
}

bool prefs1::check_world2() { return storedSettings(world()).getInt(WORLD2) == 1; }

void prefs1::unlock_jetski(int i) {
    if (i < 1 || i > 5) {
        log::debug("prefs1: no jet-ski ", i);
        return;
    }
    storedSettings(world()).setInt(JETS[i - 1], 0);
}

void prefs1::unlock_WORLD2() { storedSettings(world()).setInt(WORLD2, 0); }

RR_REGISTER(prefs1, [](auto& c) {
    c.op("setFIRST", &prefs1::setFIRST);
    c.op("unlock_jetski", &prefs1::unlock_jetski);
    c.op("unlock_WORLD2", &prefs1::unlock_WORLD2);
});

}  // namespace rr::game
