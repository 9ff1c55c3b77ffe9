/*
 * Gives test scenes a component that scripted runs can steer: each operation either makes
 * something happen in the running world or notes that it was called. Registration ties operation
 * names to methods, so a script line such as "0.3 call Director load 1" ends up in load.
 */
#include "app_test_support.h"

#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/app_control.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"

namespace apptest {

void AppTestDirector::arrive(const std::string& dialog) { rr::events::emit("dialog arrived", dialog); }
void AppTestDirector::load(int scene) { rr::loadScene(world(), scene); }
void AppTestDirector::store(const std::string& key) { rr::storedSettings(world()).setInt(key, 1); }
void AppTestDirector::record(float value) {
    // The frame under way is already in frameCount when operations run, so subtracting one gives a
    // 0-based index: a call due at 0.5 s with steps of 0.1 s sees 6 and stores 5.
    recordedFrames.push_back(world().frameCount() - 1);
    recordedArgs.push_back(value);
}
void AppTestDirector::quitApp() { rr::app::requestQuit(); }

RR_REGISTER(AppTestDirector, [](auto& c) {
    c.op("arrive", &AppTestDirector::arrive);
    c.op("load", &AppTestDirector::load);
    c.op("store", &AppTestDirector::store);
    c.op("record", &AppTestDirector::record);
    c.op("quitApp", &AppTestDirector::quitApp);
});

}  // namespace apptest
