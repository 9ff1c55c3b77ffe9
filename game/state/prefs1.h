#pragma once
// Jet-ski and second-world locks. Nothing in the game calls these; scene buttons may.
#include <array>
#include <string>

#include "platform/core/behaviour.h"

namespace rr::game {

class prefs1 : public Behaviour {
public:
    std::string JETSKI1 = "JETSKI1", JETSKI2 = "JETSKI2", JETSKI3 = "JETSKI3", JETSKI4 = "JETSKI4",
                JETSKI5 = "JETSKI5";
    std::array<std::string, 5> JETS{"JETSKI1", "JETSKI2", "JETSKI3", "JETSKI4", "JETSKI5"};
    std::string char1 = "char1", char2 = "char2", char3 = "char3", char4 = "char4", char5 = "char5";
    std::string WORLD2 = "WORLD22";

    void setFIRST();
    // i counts from 1 to 5; any other i reads as unlocked and changes nothing.
    bool check_jetski_locked(int i);
    bool check_world2();
    void unlock_jetski(int i);
    void unlock_WORLD2();
};

}  // namespace rr::game
