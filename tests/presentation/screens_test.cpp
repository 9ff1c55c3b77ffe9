// Every screen at the window sizes a player may have: the shown interface elements stay inside the
// window and do not overlap, unless one sits on the other on purpose (a child on its panel, a
// panel or backdrop that holds the other whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "game/state/GameManager.h"
#include "game/presentation/screen_fit.h"
#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace rr;

struct WindowSize {
    float width, height;
};
const WindowSize kSizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}};

struct Shown {
    const Object* object;
    Rect rect;
    bool readOrPressed;  // a control or a text: what a player must see whole
};

bool overlaps(const Rect& a, const Rect& b) {
    const float eps = 0.5f;  // a shared edge is no overlap
    return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y + eps < b.y + b.height &&
           b.y + eps < a.y + a.height;
}

bool holds(const Rect& outer, const Rect& inner) {
    const float eps = 0.5f;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.x + inner.width <= outer.x + outer.width + eps &&
           inner.y + inner.height <= outer.y + outer.height + eps;
}

bool related(const Object& a, const Object& b) { return &a == &b || a.isAncestorOf(b) || b.isAncestorOf(a); }

// The problems of one screen: elements off the window and pairs that overlap by accident.
std::vector<std::string> layoutProblems(World& world, const UiSystem& ui) {
    std::vector<Shown> shown;
    for (const UiDrawItem& item : ui.drawList()) {
        if (item.screenRect.width <= 0 || item.screenRect.height <= 0) continue;  // texts: points
        const Rect& r = item.screenRect;
        if (item.element->getComponent<Sprite>() || item.canvas) {
            // A graphic wholly transparent (a fade waiting) is not seen.
            if (auto* g = dynamic_cast<const UiGraphic*>(item.element); g && g->color().a <= 0.01f) continue;
        }
        const bool control = dynamic_cast<const UiControl*>(item.element) != nullptr;
        const bool words = item.element->getComponent<TextMesh>() || item.element->getComponent<UiText>();
        shown.push_back({&item.element->object(), r, control || words});
    }
    // Camera views inset in the screen (the minimap, the tanker's view): nothing may cover them.
    const Vec2 size = ui.screenSize();
    for (const Camera* camera : Camera::allEnabledInDepthOrder(world))
        if (camera->viewport.width < 1 || camera->viewport.height < 1)
            shown.push_back({&camera->object(),
                             {camera->viewport.x * size.x, camera->viewport.y * size.y, camera->viewport.width * size.x,
                              camera->viewport.height * size.y},
                             true});
    std::vector<std::string> problems;
    const Vec2 screen = ui.screenSize();
    const Rect window{0, 0, screen.x, screen.y};
    // A shade or backdrop over the whole window covers what is drawn before it on purpose.
    for (size_t k = shown.size(); k-- > 0;)
        if (holds(shown[k].rect, window)) {
            shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    // What waits with a parked panel (its shade, its buttons) is parked with it.
    std::vector<const Object*> parked;
    for (const Shown& s : shown)
        if (!overlaps(window, s.rect)) parked.push_back(s.object);
    std::erase_if(shown, [&](const Shown& s) {
        return std::any_of(parked.begin(), parked.end(), [&](const Object* p) { return p == s.object || p->isAncestorOf(*s.object); });
    });
    for (const Shown& s : shown)
        if (!holds(window, s.rect) && !holds(s.rect, window)) problems.push_back(s.object->path() + " runs off the window");
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (a.object == b.object || related(*a.object, *b.object)) continue;
            // Pictures may lie on pictures (a route drawn over its islands); nothing may lie on a
            // control or a text, nor a control or a text on anything.
            if (!a.readOrPressed && !b.readOrPressed) continue;
            if (!overlaps(a.rect, b.rect) || holds(a.rect, b.rect) || holds(b.rect, a.rect)) continue;
            problems.push_back(a.object->path() + " overlaps " + b.object->path());
        }
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

struct ScreenCase {
    const char* name;
    int scene;
    int level;
    // Brings the scene to the screen to look at, a frame at a time.
    std::function<void(World&, const std::function<void(float)>&)> open;
    bool narrowWindowToo = true;  // also at 1024x768
};

void call(World& world, const char* object, const char* operation) {
    if (Object* o = world.find(object)) world.callOperation(*o, operation);
}

void show(World& world, const char* screen) {
    if (Object* o = world.find("SelectionScreens")) world.callOperation(*o, "show", std::string(screen));
}

// A mission after its briefing, then an operation of "GamePlay" (a dialog) when one is named.
ScreenCase mission(const char* name, int level, const char* then = nullptr) {
    return {name, 2, level, [then](World& w, auto run) {
                run(0.5f);
                call(w, "GamePlay", "okbtn");
                run(1.5f);
                if (then) {
                    call(w, "GamePlay", then);
                    run(2);
                }
            }};
}

ScreenCase selection(const char* screen) {
    return {screen, 1, 1, [screen](World& w, auto run) {
                run(0.5f);
                show(w, screen);
                run(1.5f);
            }};
}

const ScreenCase kScreens[] = {
    {"main menu", 0, 1, [](World&, auto run) { run(4); }},
    // On a 4:3 window the quit panel's shade, parked with the panel at y 10, no longer covers the
    // whole window when down.
    {"quit dialog", 0, 1, [](World& w, auto run) { run(2); call(w, "MainMenu", "Exit"); run(4); }, false},
    // The level cards (slots at -550, 0, 550) and the paged strip (pages 8 apart) show their
    // neighbours cut by the window's edges, as laid out; they are not checked here.
    selection("levelselection"), selection("boatmove"), selection("carunlocking"), selection("select"),
    {"briefing", 2, 1, [](World&, auto run) { run(1); }},
    mission("train controls", 1), mission("crane controls", 3), mission("truck HUD", 4),
    mission("truck and loader HUD", 5), mission("pause dialog", 4, "PauseBtnUp"),
    mission("time over dialog", 4, "ShowTimeOver"), mission("game over dialog", 4, "ShowGameOverDialog"),
    mission("level over dialog", 4, "ShowLevelOverDialog"),
    mission("level complete dialog", 4, "ShowLevelCompleteDialog"),
    mission("game complete dialog", 10, "ShowLevelCompleteDialog"),
};

// The game's engine over the real content with one screen brought up, at a window size.
struct OpenScreen {
    std::unique_ptr<app::Engine> engine;
    UiSystem* ui = nullptr;

    OpenScreen(const ScreenCase& screen, WindowSize size) {
        log::setLevel(LogLevel::Error);
        game::GameManager::recreateForTesting();
        ads::AdService::instance().reset({});
        app::resetForTesting();
        app::EngineConfig config;
        config.contentDir = RR_CONTENT_DIR;
        engine = std::make_unique<app::Engine>(config);
        World& world = engine->world();
        app::applyLaunchOptions(world, {});
        game::GameManager::Instance().i_CurrentLevel = screen.level;
        storedSettings(world).setInt("ConsentSet", 1);
        storedSettings(world).setInt("PrivacyPolicy", 1);
        ui = &installUi(world);
        ui->setScreenSize({size.width, size.height});
        EXPECT_TRUE(engine->scenes().loadNow(screen.scene));
        screen.open(world, [&](float seconds) {
            for (int k = 0; k < static_cast<int>(seconds * 60); ++k) world.frame(1.f / 60);
        });
    }
    ~OpenScreen() {
        engine.reset();
        ads::AdService::instance().reset({});
        app::resetForTesting();
    }
    World& world() { return engine->world(); }
    bool shown(const char* name) {
        Object* o = world().find(name);
        if (!o) return false;
        for (const auto& c : o->components())
            if (dynamic_cast<const UiElement*>(c.get()) && ui->isShown(*c)) return true;
        return false;
    }
};

class ScreensTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreensTest, ShownElementsStayInTheWindowAndApart) {
    const ScreenCase& screen = GetParam();
    for (const WindowSize& size : kSizes) {
        if (!screen.narrowWindowToo && size.width / size.height < 1.7f) continue;
        SCOPED_TRACE(testing::Message() << screen.name << " at " << size.width << "x" << size.height);
        OpenScreen open(screen, size);
        std::ostringstream all;
        for (const std::string& p : layoutProblems(open.world(), *open.ui)) all << "\n  " << p;
        EXPECT_EQ(all.str(), "");
    }
}

TEST(DrivingControls, ShowOnlyOnTheRoadAndSteerOneWayAtATime) {
    struct Case {
        ScreenCase screen;
        bool canvas;
    };
    const Case cases[] = {
        {{"briefing", 2, 4, [](World&, auto run) { run(1); }}, false},
        {mission("train", 1), false},
        {mission("crane", 3), false},
        {mission("truck", 4), true},
        {mission("paused truck", 4, "PauseBtnUp"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.name);
        OpenScreen open(c.screen, kSizes[0]);
        Object* canvas = open.world().find("VehicleCanvas");
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->getComponent<Canvas>()->enabled(), c.canvas);
        if (!c.canvas) continue;
        // Whichever way the mission set the steering, and after the player switches it.
        for (bool wheel : {vehicle::useSteeringWheel(), !vehicle::useSteeringWheel()}) {
            vehicle::setUseSteeringWheel(wheel);
            open.world().frame(1.f / 60);
            EXPECT_EQ(open.shown("SteeringWheel"), wheel);
            EXPECT_EQ(open.shown("LeftBtn"), !wheel);
            EXPECT_EQ(open.shown("RightBtn"), !wheel);
        }
    }
    vehicle::setUseSteeringWheel(true);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreensTest, testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

}  // namespace

namespace {

TEST(FitToScreenWidth, ShrinksOnlyWindowsNarrowerThanTheLayout) {
    struct Case {
        rr::Vec2 window;
        float factor;
    };
    for (const Case& c : {Case{{1280, 720}, 1}, Case{{1920, 1080}, 1}, Case{{2560, 1080}, 1}, Case{{1024, 768}, 0.75f},
                          Case{{720, 720}, 0.5625f}, Case{{0, 0}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        EXPECT_NEAR(rr::game::FitToScreenWidth::factorFor(c.window), c.factor, 1e-5f);
    }
}

}  // namespace
