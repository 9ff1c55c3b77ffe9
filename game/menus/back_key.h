#pragma once
// The player's back key: Escape in the window, the back button of a phone. It enters with the
// other keys, so scripts and tests press it as "escape".
namespace rr {
class World;
}

namespace rr::game {

inline constexpr const char* kBackKey = "escape";

// The back key went down this frame (once per press, however long it is held).
bool backKeyDown(World& world);

}  // namespace rr::game
