#pragma once
// Names of the stored-settings keys for the level locks.
#include <array>
#include <string>

#include "platform/core/behaviour.h"

namespace rr::game {

// "LEVEL_" + the mission number in decimal without leading zeros + "_LOCKED".
std::string levelLockKey(int mission);

class AppConstants : public Behaviour {
public:
    AppConstants();
    std::string CHECK_LEVEL_1_LOCKED, CHECK_LEVEL_2_LOCKED, CHECK_LEVEL_3_LOCKED, CHECK_LEVEL_4_LOCKED,
        CHECK_LEVEL_5_LOCKED, CHECK_LEVEL_6_LOCKED, CHECK_LEVEL_7_LOCKED, CHECK_LEVEL_8_LOCKED,
        CHECK_LEVEL_9_LOCKED, CHECK_LEVEL_10_LOCKED, CHECK_LEVEL_11_LOCKED, CHECK_LEVEL_12_LOCKED,
        CHECK_LEVEL_13_LOCKED, CHECK_LEVEL_14_LOCKED, CHECK_LEVEL_15_LOCKED, CHECK_LEVEL_16_LOCKED,
        CHECK_LEVEL_17_LOCKED;
    std::string IS_FIRST_TIME = "first_time_lock_items";
};

// An empty behaviour kept for the scenes that carry it.
class LevelHandler : public Behaviour {};

}  // namespace rr::game
