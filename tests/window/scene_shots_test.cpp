// The real refinery-run takes screenshots of the shipped scenes on a virtual display; each picture
// must show something, and the interface element the scene places must be drawn where the
// interface system says it is (the same scene run in-process, headless, gives the rectangle).
#include <gtest/gtest.h>

#include <osg/Image>
#include <osgDB/ReadFile>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "app/mission_cards.h"
#include "app/script.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "tests/support/run_binary.h"

namespace {

using rr::Color;
using rr::Rect;
using rr::render::Image;

struct Shot {
    const char* name;
    int scene;
    int frames;
    const char* script;   // empty: none
    const char* element;  // an object the scene's interface shows then
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

const Shot kShots[] = {
    // A first start asks for advert consent and the privacy policy over the menu; the play
    // button slides in for 3 s.
    {"MainMenuAfterItsOpening", 0, 200, "0.2 tap BtnConsentDecline\n0.4 tap BtnPrivacyAccept\n", "BtnPlay"},
    {"MissionSelection", 1, 60, "", "Card1"},
    {"MissionAfterTheBriefing", 2, 120, "0.5 call GamePlay okbtn\n", "PauseBtn"},
};

// PNG through OSG's image reader, rows from the bottom like the window's own pixels.
std::optional<Image> readPng(const std::filesystem::path& path) {
    osg::ref_ptr<osg::Image> read = osgDB::readImageFile(path.string());
    if (!read || !read->data()) return std::nullopt;
    Image image;
    image.width = read->s();
    image.height = read->t();
    int channels = read->getPixelFormat() == GL_RGBA ? 4 : read->getPixelFormat() == GL_RGB ? 3 : 0;
    if (channels == 0 || read->getDataType() != GL_UNSIGNED_BYTE) return std::nullopt;
    image.rgb.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = read->data(0, y);
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) image.rgb.push_back(row[x * channels + c]);
    }
    return image;
}

double variance(const Image& image) {
    double sum = 0, sq = 0;
    for (std::uint8_t v : image.rgb) {
        sum += v;
        sq += static_cast<double>(v) * v;
    }
    double n = static_cast<double>(image.rgb.size());
    double mean = sum / n;
    return sq / n - mean * mean;
}

// Mean colour over the pixels of a rectangle that lie on the picture; nullopt when none does.
std::optional<Color> meanColour(const Image& image, Rect r) {
    int x0 = std::max(0, static_cast<int>(std::ceil(r.x))), y0 = std::max(0, static_cast<int>(std::ceil(r.y)));
    int x1 = std::min(image.width, static_cast<int>(std::floor(r.x + r.width)));
    int y1 = std::min(image.height, static_cast<int>(std::floor(r.y + r.height)));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    double s[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color c = image.pixel(x, y);
            s[0] += c.r;
            s[1] += c.g;
            s[2] += c.b;
        }
    double n = static_cast<double>(x1 - x0) * (y1 - y0);
    return Color{static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n), 1};
}

float distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// The same run in this process, headless: where the interface puts the element after those frames.
// `inspect` looks at the world then (before it is gone).
std::optional<Rect> elementRect(const Shot& shot, std::string* why, int level = 1,
                                const std::function<void(rr::World&)>& inspect = {}) {
    rr::game::GameManager::recreateForTesting();
    rr::ads::AdServiceConfig adverts;
    adverts.shownSeconds = 2;  // as a scripted window run has them
    rr::ads::AdService::instance().reset(adverts);
    rr::app::EngineConfig config;
    config.contentDir = RR_CONTENT_DIR;  // settings in memory: a first start, like a fresh data folder
    rr::app::Engine engine(config);
    rr::World& world = engine.world();
    rr::app::LaunchOptions options;
    options.level = level;
    rr::app::applyLaunchOptions(world, options);
    std::vector<rr::SceneError> errors;
    if (!engine.scenes().loadNow(shot.scene, &errors)) {
        *why = errors.empty() ? "the scene did not load" : errors.front().text();
        return std::nullopt;
    }
    rr::app::ParsedScript script = rr::app::parseScript(shot.script, "script");
    if (!script.ok()) {
        *why = script.errors.front().text();
        return std::nullopt;
    }
    rr::app::ScriptPlayer player(script.script, 1.0 / 60);
    for (int k = 0; k < shot.frames; ++k) {
        player.feed(world.input(), static_cast<unsigned long long>(k));
        world.frame(1.f / 60);
    }
    if (inspect) inspect(world);
    const rr::Object* object = world.find(shot.element);
    const rr::UiSystem* ui = world.service<rr::UiSystem>();
    std::optional<Rect> rect = object && ui ? ui->screenRectOf(*object) : std::nullopt;
    if (!rect) *why = std::string("no shown ") + shot.element;
    rr::ads::AdService::instance().reset({});
    return rect;
}

bool canDraw() {
    const char* display = std::getenv("DISPLAY");
    return (display && *display) || !rr::render::VirtualDisplay::findServer().empty();
}
constexpr const char* kNoDisplay = "no display and no Xvfb on the PATH (install xvfb to run the window's screenshot tests)";

// A run of the real game per parameter (anything with a `name`), in a folder of its own.
template <class Param>
class Shots : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        if (!canDraw()) GTEST_SKIP() << kNoDisplay;
        ASSERT_TRUE(std::filesystem::exists(rrtest::gameBinary())) << rrtest::gameBinary() << " is missing";
        dir = std::filesystem::temp_directory_path() / ("rr-window-" + std::to_string(getpid()) + "-" + this->GetParam().name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rr::log::setLevel(rr::LogLevel::Error);
    }
    void TearDown() override {
        rr::log::setLevel(rr::LogLevel::Warning);
        if (dir.empty()) return;
        if (const char* keep = std::getenv("RR_WINDOW_TEST_SHOTS"); keep && *keep)
            std::filesystem::copy_file(dir / "shot.png", std::filesystem::path(keep) / (std::string(this->GetParam().name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(dir);
    }
    // The real game's picture of that run; nullopt (and a failure) when it makes none.
    std::optional<Image> shoot(const Shot& shot, int level) {
        std::filesystem::path png = dir / "shot.png";
        std::vector<std::string> args{"--screenshot", png.string(), "--frames", std::to_string(shot.frames),
                                      "--scene", std::to_string(shot.scene), "--level", std::to_string(level),
                                      "--data-dir", (dir / "data").string()};
        if (*shot.script) {
            std::filesystem::path script = dir / "script.txt";
            std::ofstream(script) << shot.script;
            args.insert(args.end(), {"--script", script.string()});
        }
        rrtest::BinaryRun run = rrtest::runGame(args, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("screenshot: " + png.string()), std::string::npos) << run.out;
        return readPng(png);
    }
    std::filesystem::path dir;
};

using SceneShots = Shots<Shot>;

TEST_P(SceneShots, ShowTheSceneAndItsInterfaceWhereTheScenePutsIt) {
    const Shot& shot = GetParam();
    std::optional<Image> image = shoot(shot, 1);
    ASSERT_TRUE(image) << "cannot read the screenshot";
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    EXPECT_GT(variance(*image), 200.0) << "the picture is blank";

    std::string why;
    std::optional<Rect> rect = elementRect(shot, &why);
    ASSERT_TRUE(rect) << why;
    const Rect r = *rect;
    ASSERT_GT(r.width, 16);
    ASSERT_GT(r.height, 16);
    std::optional<Color> inside = meanColour(*image, {r.x + 2, r.y + 2, r.width - 4, r.height - 4});
    ASSERT_TRUE(inside) << "the element lies off the screen";
    // A strip just outside each side: the element drawn off its place would cover one of them.
    const float gap = 3, band = 8;
    const struct {
        const char* side;
        Rect strip;
    } strips[] = {
        {"left", {r.x - gap - band, r.y, band, r.height}},
        {"right", {r.x + r.width + gap, r.y, band, r.height}},
        {"below", {r.x, r.y - gap - band, r.width, band}},
        {"above", {r.x, r.y + r.height + gap, r.width, band}},
    };
    int sides = 0;
    for (const auto& s : strips) {
        std::optional<Color> outside = meanColour(*image, s.strip);
        if (!outside) continue;  // at the screen's edge
        ++sides;
        EXPECT_GT(distance(*inside, *outside), 0.3f)
            << shot.element << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height << ": inside " << inside->r << " "
            << inside->g << " " << inside->b << ", " << s.side << " " << outside->r << " " << outside->g << " " << outside->b;
    }
    EXPECT_GE(sides, 3);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneShots, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

// Where a world point lands on a 1280x720 picture taken by that camera (pixels from the lower left);
// nullopt behind it.
std::optional<rr::Vec2> onScreen(const rr::Camera& camera, rr::Vec3 point) {
    rr::Vec3 v = camera.worldToViewportPoint(point, 1280.f / 720.f);
    if (v.z <= camera.nearClip) return std::nullopt;
    return rr::Vec2{v.x * 1280, v.y * 720};
}

struct MissionShot {
    std::string name;
    int level;
};

void PrintTo(const MissionShot& shot, std::ostream* out) { *out << shot.name; }

using MissionShots = Shots<MissionShot>;

// The camera whose picture fills the screen: the last drawn of the full-screen cameras of the world.
const rr::Camera* worldView(rr::World& world) {
    const rr::Camera* view = nullptr;
    for (const rr::Camera* c : rr::Camera::allEnabledInDepthOrder(world))
        if (!c->orthographic && c->viewport.x <= 0 && c->viewport.y <= 0 && c->viewport.width >= 1 && c->viewport.height >= 1)
            view = c;
    return view;
}

// After the briefing the mission's machine stands in view with the world round it: the pixels
// where its body is differ from the sky and from the ground beside it, and the picture's lower
// part is not sky.
TEST_P(MissionShots, ShowTheMissionsMachineInTheWorld) {
    const int level = GetParam().level;
    const rr::app::MissionMachine* machine = rr::app::missionMachine(level);
    ASSERT_TRUE(machine);
    const Shot shot{"", 2, 90, "0.5 call GamePlay okbtn\n", "PauseBtn"};
    std::optional<Image> image = shoot(shot, level);
    ASSERT_TRUE(image);
    std::optional<rr::Vec2> at;
    std::string why, seen;
    elementRect(shot, &why, level, [&](rr::World& world) {
        const rr::Object* body = world.find(machine->object);
        const rr::Camera* view = worldView(world);
        if (view) seen = view->object().path();
        if (body && view) at = onScreen(*view, body->transform().position() + rr::Vec3{0, machine->bodyHeight, 0});
    });
    ASSERT_TRUE(at) << machine->object << " is not in front of the camera " << seen;
    EXPECT_GT(at->x, 100) << seen;
    EXPECT_LT(at->x, 1180) << seen;
    EXPECT_GT(at->y, 100) << seen;
    EXPECT_LT(at->y, 620) << seen;
    std::optional<Color> vehicle = meanColour(*image, {at->x - 12, at->y - 12, 24, 24});
    ASSERT_TRUE(vehicle);
    const Color sky{0.55f, 0.70f, 0.88f, 1};
    EXPECT_GT(distance(*vehicle, sky), 0.2f) << machine->object << " looks like the sky";
    for (float dx : {-220.f, 220.f}) {
        std::optional<Color> beside = meanColour(*image, {at->x + dx - 12, at->y - 12, 24, 24});
        ASSERT_TRUE(beside);
        EXPECT_GT(distance(*vehicle, *beside), 0.12f) << "at " << dx << ": " << machine->object << " " << vehicle->r
                                                      << " " << vehicle->g << " " << vehicle->b << ", beside "
                                                      << beside->r << " " << beside->g << " " << beside->b;
    }
    std::optional<Color> ground = meanColour(*image, {0, 0, 1280, 200});
    EXPECT_GT(distance(*ground, sky), 0.2f);
}

std::vector<MissionShot> everyMission() {
    std::vector<MissionShot> shots;
    for (int level = 1; level <= rr::app::kMissionCount; ++level) shots.push_back({"Mission" + std::to_string(level), level});
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionShots, ::testing::ValuesIn(everyMission()),
                         [](const ::testing::TestParamInfo<MissionShot>& info) { return info.param.name; });


// The cards of the selection screens, drawn by the game: one small picture per mission with its
// machine in the middle, standing out from what is beside it.
TEST(MissionCards, ShowEachMissionsMachineAtItsStartPlace) {
    if (!canDraw()) GTEST_SKIP() << kNoDisplay;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rr-cards-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    rrtest::BinaryRun run = rrtest::runGame({"--render-cards", (dir / "cards").string()}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int level = 1; level <= rr::app::kMissionCount; ++level) {
        SCOPED_TRACE("mission " + std::to_string(level));
        std::filesystem::path png = dir / "cards" / (rr::app::missionCardName(level) + ".png");
        EXPECT_NE(run.out.find("card: " + png.string()), std::string::npos) << run.out;
        std::optional<Image> card = readPng(png);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width, 256);
        EXPECT_EQ(card->height, 144);
        std::optional<Color> middle = meanColour(*card, {120, 64, 16, 16});
        for (float x : {40.f, 200.f}) {
            std::optional<Color> beside = meanColour(*card, {x, 64, 16, 16});
            ASSERT_TRUE(middle && beside);
            EXPECT_GT(distance(*middle, *beside), 0.12f) << "at x " << x;
        }
        // The committed card, which the selection screens show.
        std::optional<Image> shown = readPng(std::filesystem::path(RR_CONTENT_DIR) / "sprites" / png.filename());
        ASSERT_TRUE(shown) << "content/sprites/" << png.filename().string() << " is missing";
        EXPECT_EQ(shown->width, 256);
    }
    std::filesystem::remove_all(dir);
}
}  // namespace
