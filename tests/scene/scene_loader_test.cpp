/*
 * Checks how JSON scene text becomes objects in a world, what is reported when it cannot, and what
 * the world holds afterwards. The tests pass text to loadText, or a file to loadFile, then inspect
 * the returned roots, errors and warnings along with the probe components, which recorded their
 * fields when they were woken. A load with errors has to leave the world empty, whereas a
 * reference that finds nothing gives just a warning. The fixture supplies a world per test, but
 * the singleton's counters are static and must be reset by hand.
 */
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "scene_test_support.h"

using namespace scenetest;
using rr::SceneLoader;
using rr::Vec3;

namespace {

// GoogleTest builds a new fixture object for each test, so the world starts empty and object
// counts can be compared with zero.
class SceneLoaderTest : public ::testing::Test {
protected:
    // Many of these tests load broken content on purpose. The log level does not belong to the
    // world, so it would carry over into the next test if TearDown did not set it again.
    void SetUp() override { rr::log::setLevel(rr::LogLevel::Off); }
    void TearDown() override { rr::log::setLevel(rr::LogLevel::Warning); }
    rr::World world;
};

// GamePlay refers to objects under Props, which comes later, so references can be resolved only
// once the objects exist. A trailing #n picks the nth sibling of that name, counted from 1:
// Props/Crate#2 is the second Crate. Lap#2 is a complete name that merely ends like an index, so
// its reference has to be written Lap#2#1.
const char* kFullScene = R"({
  "scene": 2,
  "name": "test world",
  "objects": [
    {"name": "GamePlay", "tag": "Player", "layer": 5,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "SceneTestProbe", "count": 7, "speed": 2.5, "flag": true, "label": "hello",
        "offset": [0.5, -1, 4], "tint": [1, 0.5, 0], "numbers": [3, 1, 4],
        "target": {"ref": "Props/Crate#2"},
        "targets": [{"ref": "Props/Crate#1"}, null, {"ref": "Props/Barrel"}, {"ref": "Props/Lap#2#1"}],
        "partner": {"ref": "Props/Barrel"}}
     ],
     "children": [
       {"name": "Timer", "position": [0, 1, 0], "active": false,
        "components": [{"type": "SceneTestProbe", "enabled": false}],
        "children": [{"name": "Digits", "components": [{"type": "SceneTestProbe"}]}]}
     ]},
    {"name": "Props", "children": [
       {"name": "Crate", "tag": "Crate"},
       {"name": "Crate", "tag": "Crate", "position": [9, 0, 0]},
       {"name": "Barrel", "components": [{"type": "SceneTestPartner", "value": 42}]},
       {"name": "Lap#2"}
    ]}
  ]
})";

// No frame runs until the end of this test, so whatever is seen before that call was done by
// loadText itself: building the objects, filling fields, resolving references and waking.
TEST_F(SceneLoaderTest, BuildsHierarchyTransformsAndFieldsBeforeAnyLifecycleCall) {
    auto result = SceneLoader::loadText(world, kFullScene, "test.json");
    // Must stop here on failure, because the checks below index into roots. The first error is
    // printed to show why the load failed.
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].text());
    EXPECT_TRUE(result.warnings.empty());
    ASSERT_EQ(result.roots.size(), 2u);

    rr::Object* gp = result.roots[0];
    EXPECT_EQ(gp->name(), "GamePlay");
    EXPECT_EQ(gp->tag(), "Player");
    EXPECT_EQ(gp->layer(), 5);
    EXPECT_TRUE(rr::approx(gp->transform().localPosition(), Vec3(1, 2, 3)));
    EXPECT_TRUE(rr::approx(gp->transform().localEulerAngles(), Vec3(0, 90, 0)));
    EXPECT_TRUE(rr::approx(gp->transform().localScale(), Vec3(2, 2, 2)));

    // GamePlay scales by 2, turns 90 degrees about y and sits at (1, 2, 3). Timer's local (0, 1,
    // 0) scales to (0, 2, 0), the turn leaves it on the y axis, and adding the parent's position
    // gives the (1, 4, 3) expected below.
    rr::Object* timer = gp->findChild("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->activeSelf());
    // Digits does not set "active" itself; it is inactive through its parent Timer.
    EXPECT_FALSE(timer->findChild("Digits")->activeInHierarchy());
    // Local values in the file compose through the parent.
    EXPECT_TRUE(rr::approx(timer->transform().position(), Vec3(1, 4, 3)));
    // The world's lookup by name passes over inactive objects, while findChild above does reach
    // them.
    EXPECT_EQ(world.find("Timer"), nullptr);

    auto* probe = gp->getComponent<SceneTestProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_EQ(probe->offset, Vec3(0.5f, -1, 4));
    // The file gives three colour components, so alpha has to come out as 1.
    EXPECT_EQ(probe->tint, rr::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(probe->numbers, (std::vector<int>{3, 1, 4}));

    rr::Object* props = result.roots[1];
    const auto& crates = props->children();
    // Children keep the order of the file, so the indices below mean: 0 and 1 the two Crates, 2
    // Barrel, 3 Lap#2.
    ASSERT_EQ(crates.size(), 4u);
    // Forward references: "Props" comes after "GamePlay" in the file.
    EXPECT_EQ(probe->target.get(), crates[1]);
    ASSERT_EQ(probe->targets.size(), 4u);
    EXPECT_EQ(probe->targets[0].get(), crates[0]);
    // A null entry keeps its place in the list as an empty reference, so the entries after it do
    // not shift.
    EXPECT_EQ(probe->targets[1].get(), nullptr);
    EXPECT_EQ(probe->targets[2].get(), crates[2]);
    EXPECT_EQ(probe->targets[3].get(), crates[3]);  // a name that looks like an index carries its own
    // A component reference takes the component of the field's type on the object.
    EXPECT_EQ(probe->partner.get(), crates[2]->getComponent<SceneTestPartner>());
    EXPECT_EQ(world.findAllWithTag("Crate").size(), 2u);

    // awake and onEnable ran once the whole file was in place, even for fields of later objects.
    EXPECT_EQ(probe->awakes, 1);
    // The probe starts this field at -1, so 7 proves that count was filled before awake ran.
    EXPECT_EQ(probe->countAtAwake, 7);
    EXPECT_TRUE(probe->targetAtAwake);
    // 42 is the value of Barrel's component, an object later in the file. Seeing it here means
    // that both the reference and the other object's fields were ready before the first awake.
    EXPECT_EQ(probe->partnerValueAtAwake, 42);
    EXPECT_EQ(probe->partnerValueAtEnable, 42);
    EXPECT_EQ(probe->starts, 0);  // first-frame calls wait for the frame

    auto* timerProbe = timer->getComponent<SceneTestProbe>();
    // This probe is disabled and also sits on an inactive object. The one on Digits is enabled, so
    // its zero awakes come from the inactive parent alone.
    EXPECT_FALSE(timerProbe->enabled());
    EXPECT_EQ(timerProbe->awakes, 0);  // inactive: not woken
    EXPECT_EQ(timer->findChild("Digits")->getComponent<SceneTestProbe>()->awakes, 0);

    world.frame(1.f / 60);
    EXPECT_EQ(probe->starts, 1);
}

// Plain sets nothing but its name, so its values are the loader's defaults. Keeper differs by the
// survivor flag alone, which makes the unload at the end a direct comparison of the two.
TEST_F(SceneLoaderTest, SurvivorFlagAndDefaults) {
    auto result = SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "Keeper", "survivesLoads": true}, {"name": "Plain"}]})", "s.json");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.roots[0]->survivesLoads());
    rr::Object* plain = result.roots[1];
    EXPECT_FALSE(plain->survivesLoads());
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(plain->transform().localScale(), Vec3(1, 1, 1));
    // Removes the objects of the scene but keeps those marked as survivors.
    world.unloadSceneObjects();
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_EQ(world.find("Plain"), nullptr);
}

// One broken input and the start of the message it must produce.
struct BadCase {
    const char* what;
    const char* objects;   // the "objects" array of the file (or a whole file when whole is set)
    const char* expected;  // the text of the first error
    // When true, objects is used as the complete file text, for faults in the outer structure or
    // the JSON itself.
    bool whole = false;
};

// Each message reads file, object path, field, then the problem. A path numbers repeated siblings,
// as in A#2/B, and an object without a name appears by its position counted from 1, as in
// A/(object 1).
TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndFieldAndLeaveNothing) {
    // The allowed range follows the C++ type of the field: small is an unsigned short, so 0 to
    // 65535, and size is an enum over unsigned char, so 256 is the first value too large. In the
    // bad JSON case the fourth line is indented by four, its trailing comma stands in column 17,
    // and the brace after it, in column 18, is what gets reported.
    const BadCase cases[] = {
        {"unknown type", R"([{"name": "GamePlay", "children": [{"name": "Timer",
            "components": [{"type": "NoSuchBehaviour"}]}]}])",
         "s.json: GamePlay/Timer: NoSuchBehaviour: unknown component type"},
        {"unknown field", R"([{"name": "GamePlay", "components": [{"type": "SceneTestProbe", "cuont": 1}]}])",
         "s.json: GamePlay: SceneTestProbe.cuont: unknown field"},
        {"vector of 2", R"([{"name": "GamePlay", "children": [{"name": "Timer",
            "components": [{"type": "SceneTestProbe", "offset": [1, 2]}]}]}])",
         "s.json: GamePlay/Timer: SceneTestProbe.offset: expected an array of 3 numbers"},
        {"array element", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "numbers": [1, "two"]}]}])",
         "s.json: A: SceneTestProbe.numbers: at [1]: expected a number"},
        {"fraction for int", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "count": 1.5}]}])",
         "s.json: A: SceneTestProbe.count: expected a whole number"},
        // Beyond its type a whole number would become another value, or an undefined one.
        {"layer beyond an int", R"([{"name": "A", "layer": 10000000000}])",
         "s.json: A: layer: expected a whole number from -2147483648 to 2147483647"},
        {"int field beyond an int", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "count": 4294967296}]}])",
         "s.json: A: SceneTestProbe.count: expected a whole number from -2147483648 to 2147483647"},
        {"huge whole number", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "count": 1e300}]}])",
         "s.json: A: SceneTestProbe.count: expected a whole number from"},
        {"negative for unsigned", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "small": -1}]}])",
         "s.json: A: SceneTestProbe.small: expected a whole number from 0 to 65535"},
        {"enum beyond its type", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "size": 256}]}])",
         "s.json: A: SceneTestProbe.size: expected a whole number from 0 to 255"},
        {"fraction for enum", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "size": 0.5}]}])",
         "s.json: A: SceneTestProbe.size: expected a whole number"},
        {"text for bool", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "flag": "yes"}]}])",
         "s.json: A: SceneTestProbe.flag: expected true or false"},
        {"number for reference", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "target": 3}]}])",
         "s.json: A: SceneTestProbe.target: expected a reference {\"ref\": \"Path/To/Object\"} or null"},
        {"ambiguous reference", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "target": {"ref": "B"}}]},
            {"name": "B"}, {"name": "B"}])",
         "s.json: A: SceneTestProbe.target: reference \"B\" is ambiguous: 2 objects named \"B\" there; write B#1 … B#2"},
        {"colour", R"([{"name": "A", "components": [{"type": "SceneTestProbe", "tint": [1]}]}])",
         "s.json: A: SceneTestProbe.tint: expected a colour [r, g, b] or [r, g, b, a]"},
        {"transform", R"([{"name": "A", "children": [{"name": "B", "position": [1, 2]}]}])",
         "s.json: A/B: position: expected an array of 3 numbers"},
        {"misspelt key", R"([{"name": "A", "positon": [1, 2, 3]}])", "s.json: A: positon: unknown key"},
        {"repeated names in paths", R"([{"name": "A"}, {"name": "A", "children": [{"name": "B", "layer": "x"}]}])",
         "s.json: A#2/B: layer: expected a number"},
        {"no name", R"([{"name": "A", "children": [{"tag": "x"}]}])",
         "s.json: A/(object 1): name: every object needs a name"},
        {"survivor below the top", R"([{"name": "A", "children": [{"name": "B", "survivesLoads": true}]}])",
         "s.json: A/B: survivesLoads: only a top-level object can survive loads"},
        {"no type", R"([{"name": "A", "components": [{"count": 1}]}])",
         "s.json: A: component 1: needs a \"type\""},
        {"bad JSON", "{\n  \"scene\": 0,\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "s.json: bad JSON at line 4, column 18", true},
        {"no objects", R"({"scene": 0})", "s.json: objects: expected an array of objects", true},
        {"no scene number", R"({"objects": []})", "s.json: scene: expected the scene's index", true},
    };
    // The cases share one world, so an object left behind by one of them would also upset the
    // counts of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters are static, so without this the awakes check below could see values from an
        // earlier test.
        scenetest::SceneTestSingleton::reset();
        // Puts a valid object, Made, in front of the broken ones, so that a failed load has
        // something to undo. Adding 1 to c.objects skips its opening bracket, since the array is
        // already open: [{"name": "A"}] is appended as {"name": "A"}] and the last brace closes
        // the file.
        std::string text = c.whole ? std::string(c.objects)
                                   : std::string(R"({"scene": 0, "objects": [{"name": "Made", "components": [
                                         {"type": "SceneTestProbe"}, {"type": "SceneTestSingleton"}]}, )") +
                                         (c.objects + 1) + "}";
        auto result = SceneLoader::loadText(world, text, "s.json");
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.errors.empty());
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
        // It lets an expected text stop early, as the one for 1e300 does before the range.
        EXPECT_EQ(result.errors[0].text().rfind(c.expected, 0), 0u) << result.errors[0].text();
        EXPECT_TRUE(result.roots.empty());
        EXPECT_EQ(world.objectCount(), 0u);
        EXPECT_TRUE(world.roots().empty());
        EXPECT_EQ(scenetest::SceneTestSingleton::awakes, 0);  // nothing of a failed load was woken
        // Runs a frame over the emptied world, so that work still queued for the discarded objects
        // would get its chance to run here.
        world.frame(1.f / 60);
    }
}

// Two limits are at work: 256 levels of nested JSON values and 100 levels of objects. Input past
// either must come back as an ordinary error and not exhaust the stack.
TEST_F(SceneLoaderTest, DeepNestingIsBadContentNotACrash) {
    // Each level opens an object and its children array, so it costs two levels of JSON. With the
    // outer object and the objects array, depth 100 nests 202 deep and depth 101 nests 204, both
    // under 256, so depth 101 can fail only by the limit on objects.
    auto nestedObjects = [](int depth) {
        std::string text = R"({"scene": 0, "objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    // Nests plain arrays inside one field, so the depth comes from values and not from objects.
    auto nestedArray = [](int depth) {
        return R"({"scene": 0, "objects": [{"name": "A", "components": [{"type": "SceneTestProbe", "numbers": )" +
               std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"30 000 nested children", nestedObjects(30000), "s.json: values nested deeper than 256 levels at line 1"},
        {"an array 10^6 deep", nestedArray(1000000), "s.json: values nested deeper than 256 levels at line 1"},
        {"objects just beyond their limit", nestedObjects(101), "s.json: N/N/N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = SceneLoader::loadText(world, c.text, "s.json");
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.errors.empty());
        // The message is cut to 200 characters because the object path in it can be very long.
        EXPECT_EQ(result.errors[0].text().rfind(c.expected, 0), 0u) << result.errors[0].text().substr(0, 200);
        EXPECT_EQ(world.objectCount(), 0u);
    }
    // The deepest nesting that is accepted, one level less than the last case above.
    auto deepest = SceneLoader::loadText(world, nestedObjects(100), "s.json");
    EXPECT_TRUE(deepest.ok) << "a hundred levels of objects still load";
    // Brackets inside texts are not nesting.
    auto quoted = SceneLoader::loadText(
        world, R"({"scene": 0, "objects": [{"name": ")" + std::string(1000, '[') + R"(\"{"}]})", "q.json");
    EXPECT_TRUE(quoted.ok) << (quoted.errors.empty() ? "" : quoted.errors[0].text());
}

// Loading goes on after an error, so one run lists them together. The order shows the passes: the
// unknown type on A and the bad scale on B come first, and the fields of A's probe follow, in the
// order they have in the file.
TEST_F(SceneLoaderTest, ReportsEveryErrorOfTheFile) {
    auto result = SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "SceneTestProbe", "x": 1, "count": "y"}]},
        {"name": "B", "scale": 1}]})", "s.json");
    ASSERT_EQ(result.errors.size(), 4u);
    EXPECT_EQ(result.errors[0].field, "Nope");
    EXPECT_EQ(result.errors[1].object, "B");
    EXPECT_EQ(result.errors[1].field, "scale");
    EXPECT_EQ(result.errors[2].field, "SceneTestProbe.x");
    EXPECT_EQ(result.errors[3].field, "SceneTestProbe.count");
    EXPECT_EQ(result.errors[3].message, "expected a number");
}

// Unlike an ambiguous reference, which is an error, one that finds nothing lets the load succeed.
// B#2 fails because there is a single B, and partner fails because B exists but lacks the
// component.
TEST_F(SceneLoaderTest, MissingReferenceIsAWarningAndLeavesTheFieldEmpty) {
    auto result = SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "A", "components": [{"type": "SceneTestProbe", "target": {"ref": "Nowhere/Else"},
            "targets": [{"ref": "B"}, {"ref": "B#2"}], "partner": {"ref": "B"}}]},
        {"name": "B"}]})", "s.json");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.warnings.size(), 3u);
    EXPECT_EQ(result.warnings[0].text(),
              "s.json: A: SceneTestProbe.target: no object \"Nowhere/Else\"; the field is left empty");
    EXPECT_EQ(result.warnings[1].field, "SceneTestProbe.targets");
    EXPECT_EQ(result.warnings[2].field, "SceneTestProbe.partner") << "B has no component of the field's type";
    auto* probe = result.roots[0]->getComponent<SceneTestProbe>();
    EXPECT_FALSE(probe->target);
    // The list keeps both entries, the second one empty, so positions still match the file.
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[0].get(), result.roots[1]);
    EXPECT_FALSE(probe->targets[1]);
    // B has no SceneTestPartner: the component reference stays empty.
    EXPECT_FALSE(probe->partner);
}

// Messages carry the bare file name without its folder, so they do not depend on where the content
// lies.
TEST_F(SceneLoaderTest, FileErrorsUseTheFileName) {
    TempContent content;
    content.scene(3, "{\"scene\": 3, \"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
    auto result = SceneLoader::loadFile(world, content.dir / "scenes" / "scene3.json");
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0].text(), "scene3.json: A: Nope: unknown component type");

    // This file was never written. It must give one error of the same form as bad content, not an
    // exception.
    auto missing = SceneLoader::loadFile(world, content.dir / "scenes" / "scene9.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].file, "scene9.json");
    EXPECT_NE(missing.errors[0].message.find("cannot read"), std::string::npos);
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
