#include "game/state/LockInApps.h"

#include "game/state/AppConstants.h"
#include "platform/core/registry.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

void writeFirstRunDefaults(Settings& store) {
    AppConstants keys;
    // One commit: a first start killed half-way must not leave the marker without the locks
    // (an absent lock reads open, so those missions would stay open for good).
    store.batch([&] {
        store.setBool(keys.IS_FIRST_TIME, true);
        store.setBool(levelLockKey(1), false);
        for (int n = 2; n <= 17; ++n) store.setBool(levelLockKey(n), true);
    });
}

void LockInApps::start() {
    Settings& store = storedSettings(world());
    if (store.getBool(AppConstants().IS_FIRST_TIME, false)) return;
    writeFirstRunDefaults(store);
}

RR_REGISTER(LockInApps, [](auto&) {});

}  // namespace rr::game
