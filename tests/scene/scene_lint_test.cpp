/*
 * Runs the scene linter over the content scenes and over small scenes written inline, and compares
 * the problems it reports with exact texts. A test adds rules to a SceneLint, each tied to one
 * scene number or to all scenes; lintText then loads the JSON under a given number, runs the rules
 * that apply and returns a report. Rules run only if the scene loads, so load errors and rule
 * problems are tested apart. The component types named in the JSON have to be registered before a
 * scene using them can load.
 */
#include "platform/core/log.h"
#include "platform/scene/scene_lint.h"
#include "scene_test_support.h"

using namespace scenetest;

namespace {

class SceneLintTest : public ::testing::Test {
protected:
    // Several tests load faulty scenes on purpose, so logging is off while they run. TearDown sets
    // the fixed level Warning, not the level found before.
    void SetUp() override { rr::log::setLevel(rr::LogLevel::Off); }
    void TearDown() override { rr::log::setLevel(rr::LogLevel::Warning); }
};

// The committed scenes must pass every rule the game declares.
TEST_F(SceneLintTest, ContentScenesHaveNoProblems) {
    auto indices = rr::sceneIndices(RR_CONTENT_DIR);
    // The exact list keeps the loop from passing on an empty folder. Adding or removing a content
    // scene means changing it.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    for (int i : indices) {
        auto report = rr::lintScene(i, RR_CONTENT_DIR);
        EXPECT_TRUE(report.ok()) << report.text();
    }
}

// "Buttons" here are probes whose label names an operation and whose target is the object.
const char* kScene = R"({"scene": 1, "objects": [
    {"name": "GamePlay", "tag": "Player", "components": [
        {"type": "SceneTestProbe", "targets": [{"ref": "Cars/Car#1"}, {"ref": "Cars/Car#2"}]}]},
    {"name": "Cars", "children": [{"name": "Car"}, {"name": "Car"}]},
    {"name": "Hidden", "active": false},
    {"name": "Buttons", "children": [
        {"name": "Ok", "components": [{"type": "SceneTestProbe", "label": "wave", "target": {"ref": "Partner"},
            "bindings": [[{"ref": "Partner"}, "wave"], [{"ref": "Partner"}, "nope", 3], [null, "wave"]]}]},
        {"name": "Self", "components": [{"type": "SceneTestProbe", "label": "ping"}]}]},
    {"name": "Partner", "components": [{"type": "SceneTestPartner"}]}
]})";

TEST_F(SceneLintTest, RulesPassOnAGoodScene) {
    rr::SceneLint lint;
    lint.requireObject(1, "GamePlay");
    // The last argument allows an inactive object. Without it the same rule fails, as the next
    // test shows.
    lint.requireObject(1, "Hidden", false);
    // Two objects have this path, and the rule is content with that; only requireUniqueName
    // objects to duplicates.
    lint.requireObject(1, "Cars/Car");
    lint.requireUniqueName(1, "GamePlay");
    lint.requireTag(1, "Player");
    lint.requireComponent(1, "GamePlay", "SceneTestProbe");
    // The number is a minimum, and the array has exactly 2 elements.
    lint.requireArraySize(1, "GamePlay", "SceneTestProbe", "targets", 2);
    lint.requireOperation(1, "Partner", "wave");
    // The label names the operation and the target the object that must have it: "Ok" needs "wave"
    // on Partner. "Self" sets no target, so "ping" is looked for on its own object. The probe on
    // GamePlay has no label and raises no problem.
    lint.requireBoundOperations(1, "SceneTestProbe", "label", "target");
    lint.requireObject(0, "NotInThisScene");  // another scene's rule
    auto report = lint.lintText(1, kScene, "scene1.json");
    EXPECT_TRUE(report.ok()) << report.text();
}

TEST_F(SceneLintTest, RulesFindWhatTheBehavioursWouldMiss) {
    rr::SceneLint lint;
    lint.requireObject(1, "Missing");
    lint.requireObject(1, "Hidden");
    lint.requireUniqueName(1, "Car");
    lint.requireTag(1, "Player", 2);
    lint.requireComponent(1, "Cars", "SceneTestPartner");
    lint.requireArraySize(1, "GamePlay", "SceneTestProbe", "targets", 5);
    lint.requireArraySize(1, "Partner", "SceneTestPartner", "value", 1);
    lint.requireOperation(1, "Cars", "wave");
    lint.requireBoundOperations(rr::SceneLint::kAllScenes, "SceneTestProbe", "label");
    // This rule alone yields two problems, so the 11 rules give 12. Bindings are counted from 0:
    // number 0 is good, 1 names an operation Partner lacks and 2 has a null target.
    lint.requireBindings(1, "SceneTestProbe", "bindings");
    // A custom rule gets the loaded world and writes its own message; the linter puts the scene
    // number and the rule's name in front.
    lint.addRule(1, "custom", [](rr::World& w, rr::LintReport& r) {
        if (!w.find("Partner")->getComponent<SceneTestProbe>()) r.problem("Partner has no probe");
    });
    auto report = lint.lintText(1, kScene, "scene1.json");
    const char* expected[] = {
        "scene 1: object \"Missing\": no object \"Missing\"",
        "scene 1: object \"Hidden\": \"Hidden\" is there but not active when the scene opens",
        "scene 1: unique name \"Car\": 2 objects named \"Car\": Cars/Car, Cars/Car",
        "scene 1: tag \"Player\": 1 active objects tagged \"Player\", needs at least 2",
        "scene 1: component SceneTestPartner on \"Cars\": Cars has no SceneTestPartner",
        "scene 1: array SceneTestProbe.targets on \"GamePlay\": GamePlay: SceneTestProbe.targets: has 2 elements, "
        "needs at least 5",
        "scene 1: array SceneTestPartner.value on \"Partner\": Partner: SceneTestPartner.value: not set",
        "scene 1: operation wave on \"Cars\": Cars has no operation wave",
        // Without a target field the operation must be on the button's own object.
        "scene 1: operations bound by SceneTestProbe: Buttons/Ok: SceneTestProbe.label: its own object has no "
        "operation \"wave\"",
        "scene 1: bindings SceneTestProbe.bindings: Buttons/Ok: SceneTestProbe.bindings: binding 1: Partner has no "
        "operation \"nope\"",
        "scene 1: bindings SceneTestProbe.bindings: Buttons/Ok: SceneTestProbe.bindings: binding 2: no target for "
        "\"wave\"",
        "scene 1: custom: Partner has no probe",
    };
    // Stops the test on a different count, since the loop below indexes both lists together.
    // Problems are expected in the order the rules were added.
    ASSERT_EQ(report.problems().size(), std::size(expected)) << report.text();
    // rfind from position 0 tests for a prefix, so a problem may carry more text after the
    // expected part.
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(report.problems()[i].text().rfind(expected[i], 0), 0u) << report.problems()[i].text();
}

TEST_F(SceneLintTest, LoadErrorsAndMissingReferencesAreProblems) {
    rr::SceneLint lint;
    bool ran = false;
    // The rule reports nothing and only records that it was run, which tells a scene that loaded
    // from one that did not.
    lint.addRule(rr::SceneLint::kAllScenes, "any", [&](rr::World&, rr::LintReport&) { ran = true; });

    auto warned = lint.lintText(0, R"({"scene": 0, "objects": [
        {"name": "A", "components": [{"type": "SceneTestProbe", "target": {"ref": "B"}}]}]})", "scene0.json");
    ASSERT_EQ(warned.problems().size(), 1u);
    EXPECT_EQ(warned.problems()[0].text(),
              "scene 0: reference: scene0.json: A: SceneTestProbe.target: no object \"B\"; the field is left empty");
    // A reference to a missing object is reported, but the scene still loads with the field empty,
    // so the rules run.
    EXPECT_TRUE(ran);

    ran = false;
    auto broken = lint.lintText(0, R"({"scene": 1, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                                "scene0.json");
    // Both errors are reported together: the wrong scene number does not stop the linter from
    // finding the unknown component type.
    ASSERT_EQ(broken.problems().size(), 2u) << broken.text();
    EXPECT_EQ(broken.problems()[0].text(),
              "scene 0: load: scene0.json: scene: the file says scene 1, it is loaded as scene 0");
    EXPECT_EQ(broken.problems()[1].text(), "scene 0: load: scene0.json: A: Nope: unknown component type");
    EXPECT_FALSE(ran);  // rules need a loaded scene
}

TEST_F(SceneLintTest, LintingLeavesTheCurrentWorldAlone) {
    rr::World world;
    world.createObject("Mine");
    rr::SceneLint lint;
    lint.lintText(0, R"({"scene": 0, "objects": [{"name": "Theirs"}]})", "scene0.json");
    // Linting needs a world to load the scene into, yet afterwards the current one must again be
    // the caller's, with its objects intact and none of the linted scene's added.
    EXPECT_EQ(rr::World::current(), &world);
    EXPECT_NE(world.find("Mine"), nullptr);
    EXPECT_EQ(world.find("Theirs"), nullptr);
}

}  // namespace
