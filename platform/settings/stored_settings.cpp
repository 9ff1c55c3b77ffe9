/*
 * Ties a settings store to a world: the store becomes a service, and a small system flushes it at
 * each frame's end. Lookup installs a memory store when none is registered, so later lookups find
 * that same one.
 */
#include "platform/settings/stored_settings.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rr {

namespace {
class SettingsFlusher : public EngineSystem {
public:
    explicit SettingsFlusher(std::shared_ptr<Settings> s) : settings_(std::move(s)) {}
    void endFrame(World&) override { settings_->flush(); }

private:
    std::shared_ptr<Settings> settings_;
};
}  // namespace

void installSettings(World& world, std::shared_ptr<Settings> settings) {
    world.provide<Settings>(settings);
    auto flusher = std::make_shared<SettingsFlusher>(settings);
    world.addSystem(flusher.get());
    // addSystem gets a bare pointer, so this shared one must outlive the function.
    world.provide<SettingsFlusher>(flusher);
}

Settings& storedSettings(World& world) {
    if (Settings* s = world.service<Settings>()) return *s;
    log::info("no stored settings in this world: keeping them in memory");
    installSettings(world, std::shared_ptr<Settings>(Settings::inMemory().release()));
    return *world.service<Settings>();
}

}  // namespace rr
