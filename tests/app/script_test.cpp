/*
 * Checks the text form of timed player inputs from both ends: how lines become input events, which
 * message a bad line gets, when an event is delivered, and how a script is written out again. Most
 * tests hand text to parseScript and look at the inputs or errors it returns. Others pass the
 * parsed script to a ScriptPlayer that feeds a World frame by frame, or build a Script by hand and
 * send it through scriptText and back. Times in a script are seconds, and deliveryFrame turns them
 * into frame numbers, so the last tests compare frames and not seconds.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/core/world.h"

namespace {

using K = rr::InputEvent::Kind;
using rr::app::parseScript;

TEST(AppScript, EachCommandBecomesItsInput) {
    auto p = parseScript(R"(# a whole run
0 tap PlayButton
0.25 press Gas        # held down
0.5 release Gas
1 key down Escape
1 key up left
2 type NameField Driver  One
2 type "Name Field" "Mr # One"
3 slider Volume 0.75
4 call GamePlay okbtn
4 call GamePlay setTimer 12.5
4 call GamePlay say hello world
4 call "Finish Line" say "42"

5 quit
)",
                         "run.txt");
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not read
    // from an empty list.
    ASSERT_TRUE(p.ok()) << p.errors[0].text();
    struct Want {
        double time;
        K kind;
        std::string name, text;
        rr::OpArg arg;
        float value;
        int line;
    };
    std::vector<Want> want = {
        {0, K::PressButton, "PlayButton", "", {}, 0, 2},
        {0, K::ReleaseButton, "PlayButton", "", {}, 0, 2},
        {0.25, K::PressButton, "Gas", "", {}, 0, 3},
        {0.5, K::ReleaseButton, "Gas", "", {}, 0, 4},
        {1, K::KeyDown, "escape", "", {}, 0, 5},
        {1, K::KeyUp, "left", "", {}, 0, 6},
        {2, K::TypeText, "NameField", "Driver One", {}, 0, 7},
        {2, K::TypeText, "Name Field", "Mr # One", {}, 0, 8},
        {3, K::SetSlider, "Volume", "", {}, 0.75f, 9},
        {4, K::CallOperation, "GamePlay", "okbtn", {}, 0, 10},
        {4, K::CallOperation, "GamePlay", "setTimer", 12.5, 0, 11},
        {4, K::CallOperation, "GamePlay", "say", std::string("hello world"), 0, 12},
        {4, K::CallOperation, "Finish Line", "say", std::string("42"), 0, 13},
        {5, K::Quit, "", "", {}, 0, 15},
    };
    const auto& in = p.script.inputs;
    // A fatal check, since the loop below indexes both lists by the same i.
    ASSERT_EQ(in.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        EXPECT_DOUBLE_EQ(in[i].time, want[i].time);
        EXPECT_EQ(in[i].event.kind, want[i].kind);
        EXPECT_EQ(in[i].event.name, want[i].name);
        EXPECT_EQ(in[i].event.text, want[i].text);
        EXPECT_EQ(in[i].event.arg, want[i].arg);
        EXPECT_FLOAT_EQ(in[i].event.value, want[i].value);
        EXPECT_EQ(in[i].line, want[i].line);
    }
    EXPECT_DOUBLE_EQ(p.script.endTime(), 5);
}

TEST(AppScript, BadLinesAreNamedByFileAndLine) {
    struct Case {
        std::string line, message;
    };
    // The number cases fail at different limits. 1e19 is a fine double but beyond 1000000 seconds,
    // 1e400 does not fit a double, and nan reads as a number yet lies in no range. 1e300 fits a
    // double but not the float that a slider value is held in.
    std::vector<Case> cases = {
        {"soon tap A", "'soon' is not a time (seconds from 0 to 1000000)"},
        {"-1 tap A", "'-1' is not a time (seconds from 0 to 1000000)"},
        {"1e19 tap A", "'1e19' is not a time (seconds from 0 to 1000000)"},
        {"1e400 tap A", "'1e400' is not a time (seconds from 0 to 1000000)"},
        {"nan tap A", "'nan' is not a time (seconds from 0 to 1000000)"},
        {"1 key down leftt", "unknown key 'leftt' (a, 1, left, escape, space, return, f1, ...)"},
        {"1 slider Volume 1e300", "slider value '1e300' is out of range"},
        {"1 call GamePlay setLevel 1e300",
         "call argument '1e300' is not a number in range (quote it to pass it as text)"},
        {"1 call GamePlay setLevel 1e400",
         "call argument '1e400' is not a number in range (quote it to pass it as text)"},
        {"1 call GamePlay setLevel nan", "call argument 'nan' is not a number in range (quote it to pass it as text)"},
        {"1", "a command must follow the time"},
        {"1 jump A", "unknown command 'jump' (tap, press, release, key, type, slider, call, quit)"},
        {"1 tap", "tap needs a button name"},
        {"1 tap A B", "tap takes a button name, not also 'B'"},
        {"1 key sideways a", "key needs down or up, not 'sideways'"},
        {"1 key down", "key needs down or up and a key"},
        {"1 type", "type needs a field name and the text"},
        {"1 slider Volume loud", "slider value 'loud' is not a number"},
        {"1 slider Volume", "slider needs a slider name and a value"},
        {"1 call GamePlay", "call needs an object name and an operation"},
        {"1 quit now", "quit takes nothing, not also 'now'"},
        {"1 tap \"Open", "a quote is not closed"},
    };
    for (const auto& c : cases) {
        // The bad line is the third, after a comment and a good line.
        auto p = parseScript("# start\n0 tap A\n" + c.line + "\n1 tap B\n", "play.txt");
        // Exactly one error shows that the good lines on either side parse without complaint and
        // that a bad line is reported once.
        ASSERT_EQ(p.errors.size(), 1u) << c.line;
        EXPECT_EQ(p.errors[0].text(), "play.txt:3: " + c.message);
    }
    auto many = parseScript("1 nope\n\n2 tap\n", "x");
    ASSERT_EQ(many.errors.size(), 2u);
    EXPECT_EQ(many.errors[1].line, 3);

    // A file of garbage lists its first hundred errors, then how many more there were.
    std::string garbage;
    for (int i = 0; i < 250; ++i) garbage += "x\n";
    auto flood = parseScript(garbage, "g");
    ASSERT_EQ(flood.errors.size(), 101u);
    EXPECT_EQ(flood.errors[99].line, 100);
    EXPECT_NE(flood.errors[100].message.find("150 more errors"), std::string::npos) << flood.errors[100].text();
}

TEST(AppScript, KeysByNameAndAByteOrderMarkBeforeTheFirstLine) {
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // joined up, \xBF would swallow the 0 of the first time.
    auto p = parseScript("\xEF\xBB\xBF" "0 key down Left\n0 key up f12\n0 key down a\n0 key down 1\n", "s");
    ASSERT_TRUE(p.ok()) << p.errors[0].text();
    ASSERT_EQ(p.script.inputs.size(), 4u);
    EXPECT_EQ(p.script.inputs[0].event.name, "left");
    EXPECT_EQ(p.script.inputs[0].line, 1);
    // A quoted call argument stays text whatever it reads like.
    auto quoted = parseScript("0 call G op \"nan\"\n", "s");
    ASSERT_TRUE(quoted.ok());
    EXPECT_EQ(std::get<std::string>(quoted.script.inputs[0].event.arg), "nan");
}

TEST(AppScript, ReadFromFileOrSaysWhyNot) {
    apptest::TempDir tmp;
    // The text has no newline at its end, and its only line must still be read.
    auto good = rr::app::loadScript(tmp.file("s.txt", "0.5 quit"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.script.inputs.size(), 1u);
    // An empty file is a valid script with no inputs, unlike a missing one.
    EXPECT_TRUE(rr::app::loadScript(tmp.file("empty.txt", "")).ok());
    auto missing = rr::app::loadScript(tmp.dir / "none.txt");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].text(), (tmp.dir / "none.txt").string() + ":0: no such script file");
    EXPECT_FALSE(rr::app::loadScript(tmp.dir).ok());
}

TEST(AppScript, OutOfOrderLinesRunByTimeAndSameTimesInFileOrder) {
    auto p = parseScript("2 tap C\n1 tap A\n1 press B\n0 release D\n", "s");
    ASSERT_TRUE(p.ok());
    std::vector<std::string> order;
    for (const auto& i : p.script.inputs) order.push_back(i.event.name);
    // The sort by time must be stable: at 1 the press and release of A stay together and ahead of
    // B, which stands later in the text.
    EXPECT_EQ(order, (std::vector<std::string>{"D", "A", "A", "B", "C", "C"}));
}

// An input at T arrives at the start of the first frame k (from 0) with k * step >= T.
TEST(AppScript, DeliveryFrameIsTheFirstWhoseLoopTimeReachesTheInput) {
    using rr::app::deliveryFrame;
    EXPECT_EQ(deliveryFrame(0, 0.1), 0u);
    EXPECT_EQ(deliveryFrame(0.5, 0.1), 5u);
    // In double 0.3 / 0.1 falls just below 3, so cutting off the fraction would give 2.
    EXPECT_EQ(deliveryFrame(0.3, 0.1), 3u);
    EXPECT_EQ(deliveryFrame(0.14, 0.02), 7u);  // 0.14 / 0.02 is a hair above 7 in double
    // 0.51 / 0.1 is 5.1, and a real fraction goes up to the next frame, unlike the rounding error
    // above.
    EXPECT_EQ(deliveryFrame(0.51, 0.1), 6u);
    EXPECT_EQ(deliveryFrame(1, 1.0 / 60), 60u);
    EXPECT_EQ(deliveryFrame(0.05, 1.0 / 60), 3u);
    EXPECT_EQ(deliveryFrame(0.0001, 1.0 / 60), 1u);
}

// Counts the inputs the world hands to its systems, by the frame they arrived in.
struct InputProbe : rr::EngineSystem {
    // Set by the test before each world frame, since handleInput is not told which frame it runs
    // in.
    unsigned long long frame = 0;
    std::vector<std::pair<unsigned long long, std::string>> seen;
    bool handleInput(rr::World&, const rr::InputEvent& e) override {
        seen.emplace_back(frame, e.name + (e.kind == rr::InputEvent::Kind::PressButton ? "+" : "-"));
        return true;
    }
};

TEST(AppScript, PlayerFeedsEachInputAtTheStartOfItsFrame) {
    // At a step of 0.1 the times fall in frames 5, 5, 0, 6 (0.55 is 5.5 steps) and 90. Z is
    // written after A but comes first.
    auto p = parseScript("0.5 press A\n0.5 release A\n0 tap Z\n0.55 tap B\n9 tap Never\n", "s");
    ASSERT_TRUE(p.ok());
    rr::World world;
    InputProbe probe;
    world.addSystem(&probe);
    rr::app::ScriptPlayer player(p.script, 0.1);
    // The order matters: the probe learns the frame number, the player queues that frame's inputs,
    // and only then does the world run and hand them out.
    for (unsigned long long k = 0; k < 8; ++k) {
        probe.frame = k;
        player.feed(world.input(), k);
        world.frame(0.1f);
    }
    using Seen = std::vector<std::pair<unsigned long long, std::string>>;
    EXPECT_EQ(probe.seen, (Seen{{0, "Z+"}, {0, "Z-"}, {5, "A+"}, {5, "A-"}, {6, "B+"}, {6, "B-"}}));
    // Only frames 0 to 7 are run, so the tap due in frame 90 is still waiting.
    EXPECT_FALSE(player.finished());
    // The probe is destroyed before the world, being declared after it, so the world has to let go
    // of the pointer first.
    world.removeSystem(&probe);
}

}  // namespace

namespace {

// What --record writes: every input back as a line that reads to the same input in the same frame.
TEST(AppScript, WrittenScriptsReadBackToTheSameInputsInTheSameFrames) {
    rr::app::Script script;
    double step = 1.0 / 60.0;
    // Places an event at the exact time of a frame. The line is left at 0, as the comparison below
    // does not look at lines.
    auto at = [&](unsigned long long frame, rr::InputEvent e) {
        script.inputs.push_back({static_cast<double>(frame) * step, 0, std::move(e)});
    };
    at(0, {K::PressButton, "OkBtn"});
    at(0, {K::ReleaseButton, "OkBtn"});
    at(7, {K::KeyDown, "up"});
    at(7, {K::PressButton, "Finish Line"});
    rr::InputEvent slider{K::SetSlider, "Volume"};
    slider.value = 0.1f;
    // A late frame needs many digits: 123457 / 60 is 2057.61666..., and written as 2057.62 it
    // would arrive in frame 123458.
    at(123457, slider);
    rr::InputEvent number{K::CallOperation, "GamePlay"};
    number.text = "setTimer";
    number.arg = 12.5;
    at(123457, number);
    rr::InputEvent text{K::CallOperation, "GamePlay"};
    text.text = "say";
    // Text that looks like a number must be written in quotes, or it would come back as the number
    // 42.
    text.arg = std::string("42");
    at(123458, text);
    at(123459, {K::KeyUp, "up"});
    at(123460, {K::Quit});

    auto read = parseScript(rr::app::scriptText(script), "record.txt");
    ASSERT_TRUE(read.ok()) << read.errors[0].text();
    ASSERT_EQ(read.script.inputs.size(), script.inputs.size());
    for (size_t i = 0; i < script.inputs.size(); ++i) {
        const auto& want = script.inputs[i];
        const auto& got = read.script.inputs[i];
        // Times may be rounded in the text as long as the frame stays the same, so frames are
        // compared.
        EXPECT_EQ(rr::app::deliveryFrame(got.time, step), rr::app::deliveryFrame(want.time, step)) << i;
        EXPECT_EQ(got.event.kind, want.event.kind) << i;
        EXPECT_EQ(got.event.name, want.event.name) << i;
        EXPECT_EQ(got.event.text, want.event.text) << i;
        EXPECT_EQ(got.event.arg, want.event.arg) << i;
        // Compared exactly, so 0.1f has to be written with enough digits to give the same float
        // again.
        EXPECT_EQ(got.event.value, want.event.value) << i;
    }
}

}  // namespace
