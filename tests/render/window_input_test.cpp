// The translation of window events into the game's input, without a window.
#include <gtest/gtest.h>

#include <osgGA/GUIEventAdapter>

#include <cstdlib>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/render/frame_stats.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window_input.h"
#include "platform/ui/ui_system.h"

namespace {

using rr::render::WindowEvent;
using Key = osgGA::GUIEventAdapter::KeySymbol;
using Type = WindowEvent::Type;

// Keeps the names of the operations called on it, in call order, so that the calls a pointer press
// causes can be compared with those a tap by name causes.
struct InputProbe : rr::Behaviour {
    std::vector<std::string> calls;
};
// The strings given to opWith are the names the button bindings below refer to. Each handler
// ignores its argument, so the bindings can leave theirs empty.
RR_REGISTER(InputProbe, [](auto& c) {
    c.opWith("down", [](InputProbe& p, const rr::OpArg&) { p.calls.push_back("down"); });
    c.opWith("up", [](InputProbe& p, const rr::OpArg&) { p.calls.push_back("up"); });
    c.opWith("click", [](InputProbe& p, const rr::OpArg&) { p.calls.push_back("click"); });
});

// What the queued events read as: "down left", "up a", "type [] A", "press 10,20", "quit".
std::vector<std::string> drain(rr::World& world) {
    std::vector<std::string> out;
    using K = rr::InputEvent::Kind;
    // Reading the frame's events also takes them off the queue: the advert test drains several
    // times and expects only what came in since the last drain.
    for (const auto& e : world.input().beginFrame()) {
        // Coordinates are cut to whole numbers, which loses nothing here because the drained tests
        // send whole-number points.
        auto at = [&] { return std::to_string(static_cast<int>(e.point.x)) + "," + std::to_string(static_cast<int>(e.point.y)); };
        switch (e.kind) {
            case K::KeyDown: out.push_back("down " + e.name); break;
            case K::KeyUp: out.push_back("up " + e.name); break;
            case K::TypeText: out.push_back("type [" + e.name + "] " + e.text); break;
            case K::PressPoint: out.push_back("press " + at()); break;
            case K::ReleasePoint: out.push_back("release " + at()); break;
            case K::PointerMove: out.push_back("move " + at()); break;
            case K::Quit: out.push_back("quit"); break;
            // An event kind without a case still leaves an entry, so an unexpected event breaks
            // the comparison instead of going unnoticed.
            default: out.push_back("other"); break;
        }
    }
    return out;
}

TEST(WindowKeys, KeyCodesHaveTheGamesNames) {
    // Several codes may share one name: the arrow and its keypad twin are both "left", 'a' and 'A'
    // are both "a". A code without a name, such as the last one, gives an empty string.
    const std::pair<int, const char*> cases[] = {
        {Key::KEY_Left, "left"},   {Key::KEY_Right, "right"}, {Key::KEY_Up, "up"},         {Key::KEY_Down, "down"},
        {Key::KEY_KP_Left, "left"}, {'a', "a"},               {'A', "a"},                  {'w', "w"},
        {'s', "s"},                {'d', "d"},                {'7', "7"},                  {Key::KEY_KP_7, "7"},
        {Key::KEY_Space, "space"}, {Key::KEY_Return, "return"}, {Key::KEY_KP_Enter, "return"}, {Key::KEY_Escape, "escape"},
        {Key::KEY_F1, "f1"},       {Key::KEY_F5, "f5"},       {Key::KEY_F12, "f12"},       {Key::KEY_BackSpace, "backspace"},
        {Key::KEY_Shift_L, "left shift"}, {0xfe03, ""},
    };
    for (auto [code, name] : cases) EXPECT_EQ(rr::render::keyName(code), name) << std::hex << code;
}

TEST(WindowKeys, TypedTextIsTheCharacterWithItsModifiers) {
    // Unlike the key name, the text keeps its case. Keys that stand for no printable character,
    // Return among them, give an empty string.
    EXPECT_EQ(rr::render::typedText('A'), "A");
    EXPECT_EQ(rr::render::typedText(' '), " ");
    EXPECT_EQ(rr::render::typedText(0xe9), "\xc3\xa9");               // é, Latin-1 key symbol
    // A Unicode key symbol is the code point plus 0x01000000. Taking that off leaves 0x20ac, which
    // needs three bytes in UTF-8, where 0xe9 above needs two.
    EXPECT_EQ(rr::render::typedText(0x01000000 + 0x20ac), "\xe2\x82\xac");  // €, Unicode key symbol
    EXPECT_EQ(rr::render::typedText(Key::KEY_Left), "");
    EXPECT_EQ(rr::render::typedText(Key::KEY_Return), "");
}

// Each test gets a new fixture, so a held pointer or a set action flag never carries over to the
// next. The advert service is a shared instance and has to be reset by hand.
class WindowInputTest : public ::testing::Test {
protected:
    // The key and its text are separate codes: 'a' with the text 'A' is the A key typed with a
    // modifier. A textCode of 0 means the key types nothing.
    void key(int code, bool down, bool repeat = false, int textCode = 0) {
        WindowEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.keyCode = code;
        e.textCode = textCode;
        e.repeat = repeat;
        input.handle(e, world, actions);
    }
    void pointer(Type type, rr::Vec2 at) {
        WindowEvent e;
        e.type = type;
        e.point = at;
        input.handle(e, world, actions);
    }
    rr::World world;
    rr::render::WindowInput input;
    rr::render::WindowActions actions;
};

TEST_F(WindowInputTest, SwitchKeysBackKeyAndArrowsComeOutAsKeyEvents) {
    key(Key::KEY_F5, true);
    EXPECT_TRUE(actions.toggleFullscreen);
    EXPECT_FALSE(actions.toggleHelp);
    key(Key::KEY_F5, false);
    // The same object goes into each handle call, so it is cleared here to make the next checks
    // see only what F1 sets.
    actions = {};
    key(Key::KEY_F1, true);
    EXPECT_TRUE(actions.toggleHelp);
    EXPECT_FALSE(actions.toggleFullscreen);
    key(Key::KEY_Escape, true);
    key(Key::KEY_Left, true);
    key(Key::KEY_Left, true, true);  // held: the system repeats it
    key(Key::KEY_Left, false);
    key('a', true, false, 'A');
    key(Key::KEY_Up, true);
    // The switch keys still reach the game as ordinary key events. The repeated Left adds no
    // second "down left", and the typed text follows the key press it belongs to.
    EXPECT_EQ(drain(world), (std::vector<std::string>{"down f5", "up f5", "down f1", "down escape", "down left", "up left", "down a",
                                                      "type [] A", "down up"}));
}

TEST_F(WindowInputTest, PointerPressesMovesWhileHeldAndReleasesGoInAsPoints) {
    pointer(Type::PointerMove, {5, 5});  // not held: nothing
    pointer(Type::PointerDown, {100, 200});
    pointer(Type::PointerMove, {110, 210});
    pointer(Type::PointerUp, {120, 220});
    pointer(Type::PointerMove, {130, 230});
    WindowEvent close;
    close.type = Type::Close;
    input.handle(close, world, actions);
    EXPECT_TRUE(actions.closed);
    // The moves to 5,5 and 130,230 are missing because they lie outside the press and its release.
    // Closing the window sets the action flag and also queues a quit for the game.
    EXPECT_EQ(drain(world), (std::vector<std::string>{"press 100,200", "move 110,210", "release 120,220", "quit"}));
}

TEST_F(WindowInputTest, APressAtAButtonsPlaceReachesTheSameOperationsAsATapByName) {
    rr::UiSystem& ui = rr::installUi(world);
    auto* probe = world.createObject("Receiver")->addComponent<InputProbe>();
    // A 2D toolkit button and a canvas button.
    rr::Object* play = world.createObject("PlayButton");
    play->transform().setPosition({-300, 100, 0});
    play->addComponent<rr::Sprite>()->size = {200, 80};
    auto* b = play->addComponent<rr::Button>();
    // A binding is a target object, the name of an operation on it and an argument, here empty.
    b->onPress = {{&probe->object(), "down", {}}};
    b->onRelease = {{&probe->object(), "up", {}}};
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* ok = world.createObject("OkButton", canvas);
    ok->addComponent<rr::CanvasRect>()->sizeDelta = {160, 60};
    ok->transform().setLocalPosition({200, -100, 0});
    ok->addComponent<rr::UiImage>();
    auto* u = ok->addComponent<rr::UiButton>();
    u->onPress = {{&probe->object(), "down", {}}};
    u->onRelease = {{&probe->object(), "up", {}}};
    u->onClick = {{&probe->object(), "click", {}}};

    for (rr::Object* target : {play, ok}) {
        SCOPED_TRACE(target->name());
        // The press point comes from the rectangle the interface itself reports, so the test holds
        // for both kinds of button without working out their screen places.
        auto r = ui.screenRectOf(*target);
        ASSERT_TRUE(r);
        rr::Vec2 c{r->x + r->width / 2, r->y + r->height / 2};
        probe->calls.clear();
        pointer(Type::PointerDown, c);
        // Press and release get a frame each, so the check between them can show that only one
        // operation has run while the pointer is still down.
        world.frame(0.016f);
        EXPECT_EQ(probe->calls.size(), 1u) << "held until the release";
        pointer(Type::PointerUp, c);
        world.frame(0.016f);
        std::vector<std::string> byPointer = probe->calls;
        EXPECT_FALSE(byPointer.empty());
        // The list is emptied so that the tap's calls stand alone. The tap needs just one frame to
        // produce what the pointer did in two.
        probe->calls.clear();
        world.input().tap(target->name());
        world.frame(0.016f);
        EXPECT_EQ(probe->calls, byPointer);
    }
}

TEST_F(WindowInputTest, AnAdvertTakesPressesOnlyOnItsCloseButtonAndABannerSwallowsItsStrip) {
    auto& service = rr::ads::AdService::instance();
    rr::ads::AdServiceConfig config;
    config.shownSeconds = -1;
    service.reset(config);
    // This must be the size given to the layout functions below, or the computed close button
    // would not be where the input looks for it.
    input.setScreenSize({1280, 720});

    rr::ads::InterstitialAd advert("unit");
    advert.load({});
    // Loading, showing and closing are each followed by update(0), which lets the service act on
    // the request without any time passing.
    service.update(0);
    advert.show();
    service.update(0);
    ASSERT_TRUE(service.fullScreenAdvertShowing());
    // The middle of the screen is outside the close button, so the advert stays up and the game
    // sees neither the press nor the release.
    pointer(Type::PointerDown, {640, 360});
    pointer(Type::PointerUp, {640, 360});
    EXPECT_TRUE(drain(world).empty());
    EXPECT_TRUE(service.fullScreenAdvertShowing());
    rr::Rect close = rr::render::fullScreenAdvertLayout({1280, 720}).closeButton;
    // The button is in the upper right corner: y grows upwards here, as the top banner's strip
    // ending at 720 also shows.
    EXPECT_GT(close.x, 1000);
    EXPECT_GT(close.y, 500);
    pointer(Type::PointerDown, {close.x + close.width / 2, close.y + close.height / 2});
    pointer(Type::PointerUp, {close.x + close.width / 2, close.y + close.height / 2});
    service.update(0);
    EXPECT_FALSE(service.fullScreenAdvertShowing());
    EXPECT_TRUE(drain(world).empty());

    // A press that began before the advert still ends in the game.
    pointer(Type::PointerDown, {100, 100});
    rr::ads::InterstitialAd second("unit");
    second.load({});
    service.update(0);
    second.show();
    service.update(0);
    pointer(Type::PointerUp, {100, 100});
    // The release passes although an advert now covers the screen, so the game is not left with a
    // pointer held down.
    EXPECT_EQ(drain(world), (std::vector<std::string>{"press 100,100", "release 100,100"}));
    // The advert has to go before the banner part, since a full-screen advert would take the
    // presses meant to reach the game.
    service.closeShownAdvert();
    service.update(0);

    rr::ads::BannerView banner("banner", rr::ads::AdSize::SmartBanner, rr::ads::AdPosition::Top);
    banner.load({});
    service.update(0);
    auto strip = rr::render::bannerStrip({1280, 720});
    ASSERT_TRUE(strip);
    EXPECT_FLOAT_EQ(strip->y + strip->height, 720);
    // 700 is 20 below the top edge and falls in the strip, while 300 is well under it. Only the
    // second pair comes out of the queue.
    pointer(Type::PointerDown, {640, 700});
    pointer(Type::PointerUp, {640, 700});
    pointer(Type::PointerDown, {640, 300});
    pointer(Type::PointerUp, {640, 300});
    EXPECT_EQ(drain(world), (std::vector<std::string>{"press 640,300", "release 640,300"}));
    // The service outlives this test, so its configuration and banner are cleared for whichever
    // test runs next.
    service.reset();
}

TEST(VirtualDisplay, WithoutXvfbOnThePathStartingSaysSo) {
    // The value is copied before setenv, which may invalidate the pointer getenv returned. An
    // unset PATH counts as empty.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent-folder", 1);
    std::string error;
    auto display = rr::render::VirtualDisplay::start(1280, 720, &error);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(error, "Xvfb is not installed (not found on PATH)");
}

TEST(FrameStats, FiguresFromRecordedFrameTimes) {
    rr::render::FrameStats stats;
    // With no frames recorded the figures are 0 rather than the result of a division by zero.
    EXPECT_EQ(stats.framesPerSecond(), 0);
    EXPECT_EQ(stats.medianMs(), 0);
    // 98 frames of 10 ms, one of 20 and one of 50: 100 frames in 1.05 s.
    for (int i = 0; i < 98; ++i) stats.record(0.010);
    stats.record(0.020);
    stats.record(0.050);
    stats.record(-1);  // not a time
    // The negative time is not counted. The total is 98 × 0.010 + 0.020 + 0.050 = 1.05 s, so the
    // rate is about 95.24, which the report rounds to 95.2.
    EXPECT_EQ(stats.count(), 100u);
    EXPECT_NEAR(stats.framesPerSecond(), 100 / 1.05, 1e-9);
    EXPECT_NEAR(stats.medianMs(), 10, 1e-9);
    // In sorted order the 99th of the 100 times is 20 ms and the 100th is 50 ms. Times go in as
    // seconds and come out as milliseconds.
    EXPECT_NEAR(stats.percentileMs(99), 20, 1e-9);
    EXPECT_NEAR(stats.percentileMs(100), 50, 1e-9);
    EXPECT_EQ(stats.report(), "frames: 100, frames per second: 95.2, median frame time: 10.00 ms, 99th percentile: 20.00 ms");
}

}  // namespace
