#include "app/mission_cards.h"

#include <array>
#include <cmath>

#include "app/engine_setup.h"
#include "app/headless.h"
#include "app/launch_options.h"
#include "app/script.h"
#include "app/windowed.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"

namespace rr::app {

namespace {

constexpr float kVehicle = 1.5f, kTrain = 3.5f, kCrane = 38.5f;  // the crane: its cab, where the jib turns

const std::array<MissionMachine, kMissionCount> kMachines = {{
    {"Locomotive", kTrain, 22},           // 1: couple the wagons, to the filling station
    {"Locomotive", kTrain, 22},           // 2: to the city
    {"Tower Crane", kCrane, 70},          // 3: the depot crane
    {"Model_Truck", kVehicle, 20},        // 4: the tanker truck at the dry port
    {"Forklift", kVehicle, 14},           // 5: the barrel yard
    {"Model_Truck", kVehicle, 20},        // 6: the highway
    {"Tower Crane", kCrane, 70},          // 7: the terrace crane
    {"Model_Truck", kVehicle, 20},        // 8: the terrace road
    {"Locomotive", kTrain, 22},           // 9: the train again
    {"Model_Truck", kVehicle, 20},        // 10: the highway
    {"Dumper 11", kVehicle, 20},          // 11: unloading in the city
    {"Dumper 12", kVehicle, 20},          // 12: unloading at the depot tank
    {"Cargo Vehicle 13", kVehicle, 14},   // 13..17: the cargo runs
    {"Cargo Vehicle 14", kVehicle, 14},
    {"Cargo Vehicle 15", kVehicle, 14},
    {"Cargo Vehicle 16", kVehicle, 14},
    {"Cargo Vehicle 17", kVehicle, 14},
}};

constexpr int kCardWidth = 256, kCardHeight = 144;
// As a scripted window run: OK on the briefing at 0.5 s, then a second for the mission to settle.
constexpr int kFrames = 90;
constexpr const char* kPressOk = "0.5 call GamePlay okbtn\n";

// Whether a solid shape stands between the two points (triggers let the view through).
bool blocked(World& world, const Object& machine, Vec3 from, Vec3 to) {
    auto* physics = PhysicsSystem::of(world);
    if (!physics) return false;
    Vec3 d = to - from;
    for (const RaycastHit& hit : physics->raycastAll(from, d.normalized(), d.length(), kAllLayers, &machine))
        if (hit.collider && !hit.collider->isTrigger()) return true;
    return false;
}

// Looks at the machine from behind on its left and above, so that it and the place around it show;
// from another side when a hill or a building stands in the way.
void placeCardCamera(World& world, const Object& machine, const MissionMachine& what) {
    for (Camera* c : Camera::allEnabledInDepthOrder(world)) c->setEnabled(false);
    Object* eye = world.createObject("Mission Card Camera");
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 50;
    camera->farClip = 2000;
    Vec3 target = machine.transform().position() + Vec3{0, what.bodyHeight, 0};
    Vec3 back = machine.transform().forward() * -1.f;
    back.y = 0;
    back = back.length() > 1e-3f ? back.normalized() : Vec3{0, 0, -1};
    Vec3 from;
    for (float turn : {-35.f, 35.f, -100.f, 100.f, 180.f}) {
        from = target + Quat::axisAngle(Vec3::up(), turn) * back * what.viewDistance +
               Vec3{0, what.viewDistance * 0.45f, 0};
        if (!blocked(world, machine, target, from)) break;
    }
    eye->transform().setPosition(from);
    eye->transform().lookAt(target);
}

}  // namespace

const MissionMachine* missionMachine(int level) {
    if (level < 1 || level > kMissionCount) return nullptr;
    return &kMachines[static_cast<size_t>(level - 1)];
}

std::string missionCardName(int level) { return "card" + std::to_string(level); }

int renderMissionCards(const Options& options, const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
        err << "refinery-run: cannot make " << dir.string() << ": " << made.message() << '\n';
        return static_cast<int>(ExitStatus::InternalError);
    }
    std::unique_ptr<render::VirtualDisplay> virtualDisplay;
    if (!displayForUnwatchedRun(virtualDisplay, err)) return static_cast<int>(ExitStatus::InternalError);

    EngineConfig config;
    config.contentDir = contentDirFor(options);  // the settings stay in memory: a first start
    config.seed = options.seed;
    auto engine = std::make_unique<Engine>(config);
    World& world = engine->world();
    ads::AdServiceConfig adverts;
    adverts.shownSeconds = 2;
    ads::AdService::instance().reset(adverts);

    render::WindowOptions windowOptions;
    windowOptions.width = kCardWidth;
    windowOptions.height = kCardHeight;
    windowOptions.offscreen = true;
    windowOptions.vsync = false;
    windowOptions.interface = false;
    windowOptions.contentDir = config.contentDir;
    auto window = openWindow(windowOptions, err);
    if (!window) return static_cast<int>(ExitStatus::InternalError);

    const ParsedScript pressOk = parseScript(kPressOk, "the card's script");
    int status = static_cast<int>(ExitStatus::Ok);
    for (int level = 1; level <= kMissionCount; ++level) {
        LaunchOptions launch;
        launch.level = level;
        applyLaunchOptions(world, launch);
        std::vector<SceneError> errors;
        if (!engine->scenes().loadNow(2, &errors)) {
            err << "refinery-run: bad content: " << (errors.empty() ? "scene 2 did not load" : errors.front().text()) << '\n';
            return static_cast<int>(ExitStatus::BadContent);
        }
        ScriptPlayer player(pressOk.script, options.frameStep);
        for (int k = 0; k < kFrames; ++k) {
            player.feed(world.input(), static_cast<unsigned long long>(k));
            world.frame(static_cast<float>(options.frameStep));
        }
        const MissionMachine& what = *missionMachine(level);
        const Object* machine = world.find(what.object);
        if (!machine) {
            err << "refinery-run: mission " << level << " shows no \"" << what.object << "\" after the briefing\n";
            status = static_cast<int>(ExitStatus::BadContent);
            continue;
        }
        placeCardCamera(world, *machine, what);
        window->draw(world);
        std::filesystem::path png = dir / (missionCardName(level) + ".png");
        if (!window->screenshot(png.string())) {
            err << "refinery-run: could not write " << png.string() << '\n';
            status = static_cast<int>(ExitStatus::InternalError);
            continue;
        }
        out << "card: " << png.string() << std::endl;
    }
    ads::AdService::instance().reset({});
    window.reset();
    engine.reset();
    virtualDisplay.reset();
    return status;
}

}  // namespace rr::app
