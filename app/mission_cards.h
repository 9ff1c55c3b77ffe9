#pragma once
// The mission cards of the selection screens: one picture per mission of the place where it
// starts, drawn from the mission world by the game itself (refinery-run --render-cards DIR).
#include <filesystem>
#include <ostream>
#include <string>

#include "app/options.h"

namespace rr::app {

inline constexpr int kMissionCount = 17;

// The machine a mission is about, as the mission world names it: what its camera shows after the
// briefing, and what its card looks at.
struct MissionMachine {
    const char* object;     // an active object's name once the briefing's OK has been pressed
    float bodyHeight;       // the middle of its body above its origin, in metres
    float viewDistance;     // how far away a picture of it and its surroundings is taken from
};

// Missions 1 .. kMissionCount; null for any other number.
const MissionMachine* missionMachine(int level);

// The card's file name for a mission: "mission<level>card", a sprite name of the interface.
std::string missionCardName(int level);

// Renders every mission's card as <dir>/<missionCardName>.png (256x144); the process exit status.
int renderMissionCards(const Options& options, const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace rr::app
