// Every screen at the window sizes a player may have: the shown interface elements stay inside the
// window and do not overlap, unless one sits on the other on purpose (a child on its panel, a
// panel or backdrop that holds the other whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "game/state/GameManager.h"
#include "game/presentation/interface_effects.h"
#include "game/presentation/screen_fit.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/text_extent.h"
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
    bool plain = false;  // an even colour (a backdrop, a shade, a curtain): cut by an edge it loses nothing
};

// A picture of one even colour: the plain white sprite tinted.
bool plainPicture(const UiElement* element) {
    if (const auto* s = dynamic_cast<const Sprite*>(element)) return s->spriteName == "white";
    if (const auto* i = dynamic_cast<const UiImage*>(element)) return i->spriteName == "white";
    return false;
}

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

bool related(const Object* a, const Object* b) {
    return a && b && (a == b || a->isAncestorOf(*b) || b->isAncestorOf(*a));
}
// The element's object, or the banner advert (drawn by the window, no object of its own).
std::string nameOf(const Object* o) { return o ? o->path() : "the banner advert"; }

// The panel a text must fit: a 2D text's nearest sprite above it, a canvas text's own rectangle.
std::optional<Rect> panelOf(const UiSystem& ui, const UiDrawItem& item) {
    if (item.canvas) return item.screenRect;
    for (const Object* p = item.element->object().parent(); p; p = p->parent())
        if (p->getComponent<Sprite>()) return ui.screenRectOf(*p);
    return std::nullopt;
}

// The problems of one screen: elements off the window, pairs that overlap by accident, texts that
// do not fit their panels.
std::vector<std::string> layoutProblems(World& world, const UiSystem& ui) {
    std::vector<Shown> shown;
    std::vector<std::string> problems;
    for (const UiDrawItem& item : ui.drawList()) {
        const Object& o = item.element->object();
        if (const auto* g = dynamic_cast<const UiGraphic*>(item.element); g && g->color().a <= 0.01f)
            continue;  // wholly transparent (a fade waiting): not seen
        if (item.element->getComponent<TextMesh>() == item.element || dynamic_cast<const UiText*>(item.element)) {
            std::optional<Rect> words = textScreenRect(ui, item);
            if (!words) continue;
            if (std::optional<Rect> panel = panelOf(ui, item); panel && !holds(*panel, *words))
                problems.push_back(o.path() + " does not fit its panel");
            shown.push_back({&o, *words, true});
            continue;
        }
        if (item.screenRect.width <= 0 || item.screenRect.height <= 0) continue;
        const bool plain = plainPicture(item.element);
        const bool opaque = plain && static_cast<const UiGraphic*>(item.element)->color().a >= 0.99f;
        // What an opaque plain picture drawn later covers whole is not seen (the pages waiting
        // behind the paged strip's curtains).
        if (opaque)
            std::erase_if(shown, [&](const Shown& s) { return holds(item.screenRect, s.rect) && !related(s.object, &o); });
        shown.push_back({&o, item.screenRect, dynamic_cast<const UiControl*>(item.element) != nullptr, plain});
    }
    // Camera views inset in the screen (the minimap, the tanker's view): nothing may cover them.
    const Vec2 size = ui.screenSize();
    for (const Camera* camera : Camera::allEnabledInDepthOrder(world))
        if (camera->viewport.width < 1 || camera->viewport.height < 1)
            shown.push_back({&camera->object(),
                             {camera->viewport.x * size.x, camera->viewport.y * size.y, camera->viewport.width * size.x,
                              camera->viewport.height * size.y},
                             true});
    // The banner advert, drawn over everything while one shows: nothing may lie under it.
    if (auto banner = ads::AdService::instance().shownBanner()) shown.push_back({nullptr, ads::bannerRect(*banner, size), true});
    const Rect window{0, 0, size.x, size.y};
    // A shade or backdrop over the whole window covers what is drawn before it on purpose.
    for (size_t k = shown.size(); k-- > 0;)
        if (holds(shown[k].rect, window)) {
            shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    // What waits with a parked panel (its shade, its buttons) is parked with it.
    std::vector<const Object*> parked;
    for (const Shown& s : shown)
        if (!overlaps(window, s.rect) && s.object) parked.push_back(s.object);
    std::erase_if(shown, [&](const Shown& s) {
        return std::any_of(parked.begin(), parked.end(), [&](const Object* p) { return related(p, s.object) && !s.object->isAncestorOf(*p); });
    });
    for (const Shown& s : shown)
        if (!holds(window, s.rect) && !holds(s.rect, window) && !s.plain)
            problems.push_back(nameOf(s.object) + " runs off the window");
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (related(a.object, b.object)) continue;
            // Pictures may lie on pictures (a route drawn over its islands); nothing may lie on a
            // control or a text, nor a control or a text on anything.
            if (!a.readOrPressed && !b.readOrPressed) continue;
            if (!overlaps(a.rect, b.rect) || holds(a.rect, b.rect) || holds(b.rect, a.rect)) continue;
            problems.push_back(nameOf(a.object) + " overlaps " + nameOf(b.object));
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
    bool firstStart = false;  // the prompts of a first start not yet answered
    bool fromMenu = false;    // reached from the main menu, as a player does (its adverts come along)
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

ScreenCase selection(const char* screen, int level = 1, float seconds = 1.5f) {
    return {screen, 1, level, [screen, seconds](World& w, auto run) {
                run(0.5f);
                show(w, screen);
                run(seconds);
            }, false, true};
}

// The main menu with one of its panels opened by `operation` of `object` (then `then`, if given).
ScreenCase menuPanel(const char* name, const char* object, const char* operation, const char* then = nullptr,
                     bool firstStart = false) {
    return {name, 0, 1, [object, operation, then](World& w, auto run) {
                run(1);
                call(w, object, operation);
                if (then) call(w, object, then);
                run(3);
            }, firstStart};
}

// Mission 10 with its truck put onto the sea battle's station (standing in for the drive there).
// Mission 13 after its fifth crate: the fade has put the player on the excavator.
ScreenCase excavatorPhase() {
    return {"excavator phase", 2, 13, [](World& w, auto run) {
                run(0.5f);
                call(w, "GamePlay", "okbtn");
                run(0.5f);
                if (Object* forklift = w.find("Cargo Vehicle 13"))
                    for (Object* part : forklift->children())
                        if (part->name() == "Cargo Trigger") w.callOperation(*part, "lifterun");
                run(1.5f);
            }};
}

ScreenCase cannon() {
    return {"cannon controls", 2, 10, [](World& w, auto run) {
                run(0.5f);
                call(w, "GamePlay", "okbtn");
                run(0.5f);
                Object* truck = w.find("Model_Truck");
                Object* station = w.find("Sea Battle Station");
                if (truck && station) {
                    truck->transform().setPosition(station->transform().position() + Vec3{0, 0.5f, 0});
                    truck->transform().setRotation(Quat::euler(0, 270, 0));
                }
                run(2.5f);
            }};
}

const ScreenCase kScreens[] = {
    {"main menu", 0, 1, [](World&, auto run) { run(4); }},
    {"first start prompts", 0, 1, [](World&, auto run) { run(2); }, true},
    menuPanel("consent privacy", "ConcentAndPolicy", "ShowPrivacy", nullptr, true),
    menuPanel("privacy notice", "privacyPolicy", "OnPressPrivacy"),
    {"quit dialog", 0, 1, [](World& w, auto run) { run(2); call(w, "MainMenu", "Exit"); run(4); }},
    menuPanel("options", "Options", "Open"), menuPanel("reset confirmation", "Options", "Open", "ResetProgress"),
    selection("levelselection"), selection("levelselection1"), selection("SelectionScene"),
    // Level 4: the boat rests beside the fourth stop.
    selection("boatmove", 4, 6), selection("carunlocking"), selection("select"),
    {"briefing", 2, 1, [](World&, auto run) { run(1); }},
    mission("train controls", 1), mission("crane controls", 3), mission("truck HUD", 4),
    mission("truck and loader HUD", 5), mission("dumper HUD", 11), mission("forklift HUD", 13), excavatorPhase(), cannon(),
    mission("pause dialog", 4, "PauseBtnUp"),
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
        if (!screen.firstStart) {
            storedSettings(world).setInt("ConsentSet", 1);
            storedSettings(world).setInt("PrivacyPolicy", 1);
        }
        ui = &installUi(world);
        ui->setScreenSize({size.width, size.height});
        auto run = [&](float seconds) {
            for (int k = 0; k < static_cast<int>(seconds * 60); ++k) world.frame(1.f / 60);
        };
        if (screen.fromMenu) {
            EXPECT_TRUE(engine->scenes().loadNow(0));
            run(1);
        }
        EXPECT_TRUE(engine->scenes().loadNow(screen.scene));
        screen.open(world, run);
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
    auto check = [&](OpenScreen& open) {
        std::ostringstream all;
        for (const std::string& p : layoutProblems(open.world(), *open.ui)) all << "\n  " << p;
        EXPECT_EQ(all.str(), "");
    };
    for (size_t k = 0; k < std::size(kSizes); ++k) {
        const WindowSize& size = kSizes[k];
        SCOPED_TRACE(testing::Message() << screen.name << " at " << size.width << "x" << size.height);
        OpenScreen open(screen, size);
        check(open);
        // The window changes size under the open screen (F5 between window and full screen).
        const WindowSize& next = kSizes[(k + 1) % std::size(kSizes)];
        SCOPED_TRACE(testing::Message() << "then resized to " << next.width << "x" << next.height);
        open.ui->setScreenSize({next.width, next.height});
        open.world().frame(1.f / 60);
        open.world().frame(1.f / 60);
        check(open);
    }
}

// Whether anything of that object's tree is on the screen.
bool anyShown(OpenScreen& open, const char* name) {
    Object* root = open.world().find(name);
    if (!root) return false;
    std::vector<const Object*> todo{root};
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        for (const auto& c : o->components())
            if (dynamic_cast<const UiElement*>(c.get()) && open.ui->isShown(*c)) return true;
        for (const Object* child : o->children()) todo.push_back(child);
    }
    return false;
}

struct ControlCase {
    std::string name;
    ScreenCase screen;
    std::vector<std::string> shown;  // the control sets on the screen, in kSets' order
};

const char* const kSets[] = {"TrainControls", "CraneControls", "TruckControls", "LoaderControls",
                             "StageControls", "CannonControls", "VehicleCanvas"};

std::vector<ControlCase> controlCases() {
    const std::vector<std::string> onFoot{"VehicleCanvas"};  // the walker, dumpers, excavator, forklift
    const std::vector<std::string> truck{"TruckControls", "VehicleCanvas"};
    std::vector<ControlCase> cases = {
        {"briefing", {"briefing", 2, 4, [](World&, auto run) { run(1); }}, {}},
        {"paused_truck", mission("paused truck", 4, "PauseBtnUp"), {}},
        {"cannon", cannon(), {"CannonControls"}},
        {"excavator", excavatorPhase(), {}},  // its own buttons only: the forklift's pedals go
    };
    const std::vector<std::string> byMission[] = {
        {"TrainControls"}, {"TrainControls"}, {"CraneControls"}, truck, {"TruckControls", "LoaderControls", "VehicleCanvas"},
        truck, {"CraneControls"}, truck, {"TrainControls"}, truck, onFoot, onFoot, onFoot, onFoot, onFoot, onFoot, onFoot};
    for (int level = 1; level <= 17; ++level)
        cases.push_back({"mission" + std::to_string(level), mission("mission", level), byMission[level - 1]});
    return cases;
}

class ControlSets : public ::testing::TestWithParam<ControlCase> {};

// Each control set shows while its vehicle or machine is the one worked, and only then; the
// driving canvas steers with the wheel or with the left/right buttons, one of them at a time.
TEST_P(ControlSets, ShowOnlyWhileTheirMachineIsWorkedAndSteerOneWayAtATime) {
    const ControlCase& c = GetParam();
    OpenScreen open(c.screen, kSizes[0]);
    std::vector<std::string> shown;
    for (const char* set : kSets)
        if (anyShown(open, set)) shown.push_back(set);
    EXPECT_EQ(shown, c.shown);
    if (std::find(shown.begin(), shown.end(), "VehicleCanvas") != shown.end()) {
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

INSTANTIATE_TEST_SUITE_P(EveryMachine, ControlSets, testing::ValuesIn(controlCases()),
                         [](const auto& info) { return info.param.name; });

// The menus carry the banner advert (so the layout check above holds their buttons clear of it).
TEST(BannerAdvert, ShowsOnTheMenuScreens) {
    for (const ScreenCase& screen : {kScreens[0], selection("levelselection"), selection("select")}) {
        SCOPED_TRACE(screen.name);
        OpenScreen open(screen, kSizes[0]);
        EXPECT_TRUE(ads::AdService::instance().shownBanner().has_value());
    }
}

// The background music: one holder, started in the menu, plays on through the selection screens
// and a mission, in the music group (whose volume the options set).
TEST(BackgroundMusic, OneHolderPlaysOnThroughSceneLoadsInTheMusicGroup) {
    OpenScreen open({"main menu", 0, 1, [](World&, auto run) { run(1); }}, kSizes[0]);
    World& world = open.world();
    auto holders = [&] {
        std::vector<Object*> found;
        for (Object* root : world.roots())
            if (root->getComponent<game::BgSoundController>() && !root->destroyed()) found.push_back(root);
        return found;
    };
    ASSERT_EQ(holders().size(), 1u);
    Object* first = holders()[0];
    for (int scene : {1, 2, 0}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(open.engine->scenes().loadNow(scene));
        for (int k = 0; k < 3; ++k) world.frame(1.f / 60);
        ASSERT_EQ(holders().size(), 1u);
        EXPECT_EQ(holders()[0], first);
        EXPECT_EQ(game::BgSoundController::instance, first->getComponent<game::BgSoundController>());
        auto* music = first->getComponent<AudioSource>();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->clip, "music");
        EXPECT_EQ(music->group, AudioGroup::Music);
        EXPECT_TRUE(music->isPlaying());
    }
}

// Mission 5's yard dog on the real map: it trots after the driver once he is out on foot.
TEST(YardDog, FollowsTheDriverOnFoot) {
    OpenScreen open(mission("mission 5", 5), kSizes[0]);
    World& world = open.world();
    Object* dog = world.find("Yard Dog");
    ASSERT_NE(dog, nullptr);
    Object* man = dog->parent() ? dog->parent()->findDescendant("man") : nullptr;
    ASSERT_NE(man, nullptr);
    man->setActive(true);
    man->transform().setPosition(man->transform().position() + Vec3{12, 0, 0});
    for (int k = 0; k < 8 * 60; ++k) world.frame(1.f / 60);
    const Vec3 d = dog->transform().position() - man->transform().position();
    EXPECT_LT(std::hypot(d.x, d.z), 3.5f);
    EXPECT_GT(std::hypot(d.x, d.z), 2.f) << "it stops a few steps short";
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
