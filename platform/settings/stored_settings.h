#pragma once
// The World's stored settings, as game code reaches them.
#include <memory>

#include "platform/settings/settings.h"

namespace rr {

class World;

// Provides the store to the world and flushes it at the end of every frame.
void installSettings(World& world, std::shared_ptr<Settings> settings);
// The world's store; a world without one gets a store in memory (said once in the log), so a
// behaviour never has to check.
Settings& storedSettings(World& world);

}  // namespace rr
