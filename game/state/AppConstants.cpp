/*
 * Gives each mission's lock one stored-settings key, with levelLockKey as the single place that
 * spells it and the constructor filling the numbered members from it.
 */
#include "game/state/AppConstants.h"

#include "platform/core/registry.h"

namespace rr::game {

std::string levelLockKey(int mission) { return "LEVEL_" + std::to_string(mission) + "_LOCKED"; }

AppConstants::AppConstants() {
    std::string* keys[] = {&CHECK_LEVEL_1_LOCKED,  &CHECK_LEVEL_2_LOCKED,  &CHECK_LEVEL_3_LOCKED,
                           &CHECK_LEVEL_4_LOCKED,  &CHECK_LEVEL_5_LOCKED,  &CHECK_LEVEL_6_LOCKED,
                           &CHECK_LEVEL_7_LOCKED,  &CHECK_LEVEL_8_LOCKED,  &CHECK_LEVEL_9_LOCKED,
                           &CHECK_LEVEL_10_LOCKED, &CHECK_LEVEL_11_LOCKED, &CHECK_LEVEL_12_LOCKED,
                           &CHECK_LEVEL_13_LOCKED, &CHECK_LEVEL_14_LOCKED, &CHECK_LEVEL_15_LOCKED,
                           &CHECK_LEVEL_16_LOCKED, &CHECK_LEVEL_17_LOCKED};
    // The table is in mission order, so slot n - 1 belongs to mission n: n = 10 puts
    // "LEVEL_10_LOCKED" into CHECK_LEVEL_10_LOCKED.
    for (int n = 1; n <= 17; ++n) *keys[n - 1] = levelLockKey(n);
}

RR_REGISTER(AppConstants, [](auto&) {});
RR_REGISTER(LevelHandler, [](auto&) {});

}  // namespace rr::game
