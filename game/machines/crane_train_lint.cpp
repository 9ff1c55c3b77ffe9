// What the crane and the train look up in scene 2, checked by the scene linter.
#include <string>

#include "platform/core/world.h"
#include "platform/scene/scene_lint.h"

namespace rr::game {

namespace {

constexpr int kMission = 2;

// Every object with the tag has an ancestor that is off when the scene opens.
void requireHiddenUntilShown(World& world, LintReport& report, const char* tag, const char* why) {
    bool any = false;
    std::vector<const Object*> todo;
    for (const Object* r : world.roots()) todo.push_back(r);
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        for (const Object* child : o->children()) todo.push_back(child);
        if (!o->compareTag(tag)) continue;
        any = true;
        bool hidden = false;
        for (const Object* up = o; up && !hidden; up = up->parent()) hidden = !up->activeSelf();
        if (!hidden)
            report.problem(std::string("\"") + o->path() + "\" (tag \"" + tag + "\") must stand under an object " +
                           "that is off until " + why);
    }
    if (!any) report.problem(std::string("no object tagged \"") + tag + "\"");
}

}  // namespace

RR_LINT_RULES([](SceneLint& lint) {
    // Found on the crane's first frame (it is off as the scene opens).
    lint.requireObject(kMission, "Logic", false);
    lint.requireUniqueName(kMission, "Logic");
    lint.requireComponent(kMission, "Logic", "RopeCoil");
    lint.requireComponent(kMission, "Logic", "Rope");
    lint.requireArraySize(kMission, "Tower Crane", "towercontrols", "obj", 1);
    lint.requireArraySize(kMission, "Hook", "towercollect", "pbj", 5);
    lint.requireArraySize(kMission, "Hook", "towercollect", "pbj1", 16);
    for (const char* probe : {"PontB", "PontC"}) {
        lint.requireObject(kMission, probe, false);
        lint.requireUniqueName(kMission, probe);
    }
    lint.requireComponent(kMission, "Locomotive", "PathMover");
    lint.requireArraySize(kMission, "Locomotive", "traincontrol", "paths", 2);
    lint.requireArraySize(kMission, "Locomotive", "traincontrol", "partic", 13);
    lint.requireArraySize(kMission, "Locomotive", "traincontrol", "controls", 3);
    // Those of the groups (active as the scene opens); the wagons' "Joint" and the second load's
    // "Enter1" wait under objects switched on later.
    for (const char* tag : {"Complete", "Collect", "change", "Enter"}) lint.requireTag(kMission, tag);
    // A drop place fires only with a load on the hook: it is part of the marker shown at hooking.
    lint.addRule(kMission, "drop places", [](World& world, LintReport& report) {
        requireHiddenUntilShown(world, report, "Drop", "a load is hooked");
        requireHiddenUntilShown(world, report, "Drop1", "a load is hooked");
    });
});

}  // namespace rr::game
