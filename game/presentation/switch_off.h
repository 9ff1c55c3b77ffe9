#pragma once
// Presentation switched off, for measuring what it costs.
namespace rr {
class World;
}

namespace rr::game {

// Switches off what is there only to present the game: the behaviours of game/presentation
// (cameras, ambient loops, interface effects, utilities; not the layout fit and the steering
// choice, which the controls need) and the scenery placed for them (background traffic, fans and
// pennants, goal flags and arrows, the yard dog, the music). Called right after a scene loads,
// before its first frame, so no loop starts; returns how many components and objects it switched
// off. The benchmarks and `--no-presentation` run a frame with and without it to measure what
// presentation costs.
int switchOffPresentation(World& world);

}  // namespace rr::game
