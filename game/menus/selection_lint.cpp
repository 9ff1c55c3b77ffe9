// What the selection screens look up in scene 1, checked by the scene linter.
#include <cmath>
#include <set>
#include <string>

#include "game/menus/SelectionScene.h"
#include "game/menus/boatmove.h"
#include "game/menus/carunlocking.h"
#include "game/menus/levelselection.h"
#include "game/menus/levelselection1.h"
#include "game/menus/lint_support.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/scene/scene_lint.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {
namespace {

constexpr int kSelection = 1;

using menu_lint::behaviourOn;
using menu_lint::requireOn;

RR_LINT_RULES([](SceneLint& lint) {
    // Each string names both a screen's object and the component it must carry. The count matches
    // the six entries demanded of SelectionScreens.screens below, so adding a screen means
    // changing both.
    const char* screens[] = {"levelselection", "levelselection1", "SelectionScene", "boatmove", "carunlocking",
                             "select"};
    for (const char* name : screens) {
        lint.requireUniqueName(kSelection, name);
        lint.requireComponent(kSelection, name, name);
        lint.requireObject(kSelection, name, false);
    }
    lint.requireObject(kSelection, "levelselection");  // the screen the scene opens on
    lint.requireUniqueName(kSelection, "SelectionScreens");
    lint.requireComponent(kSelection, "SelectionScreens", "SelectionScreens");
    lint.requireArraySize(kSelection, "SelectionScreens", "SelectionScreens", "screens", 6);
    lint.requireComponent(kSelection, "SpriteCamera", "SpritePlane");
    lint.requireTag(kSelection, "MainCamera");

    // The cards are levels 1 to 10. The icon list is one shorter because level 1 has no lock icon:
    // locked[n-2] runs from level 2 to level 10.
    lint.requireArraySize(kSelection, "levelselection", "levelselection", "levels", 10);
    lint.requireArraySize(kSelection, "levelselection", "levelselection", "locked", 9);
    // Twelve cards are the lead-in card plus levels 1 to 11, while the eleven icons cover levels 2
    // to 12.
    lint.requireArraySize(kSelection, "levelselection1", "levelselection1", "levels", 12);
    lint.requireArraySize(kSelection, "levelselection1", "levelselection1", "locked", 11);
    lint.requireArraySize(kSelection, "SelectionScene", "SelectionScene", "locked", 7);
    lint.requireArraySize(kSelection, "boatmove", "boatmove", "levels", 12);
    lint.requireArraySize(kSelection, "boatmove", "boatmove", "locked", 11);
    lint.requireArraySize(kSelection, "carunlocking", "carunlocking", "Carno", 8);

    // Found by name by the paged strip while its screen is on.
    lint.requireUniqueName(kSelection, "Item");
    lint.requireUniqueName(kSelection, "Item1");
    // The pages count from 1, so the objects are animation1, animation2 and so on up to kPages.
    for (int k = 1; k <= SelectionScene::kPages; ++k) {
        std::string name = "animation" + std::to_string(k);
        lint.requireUniqueName(kSelection, name);
        lint.requireComponent(kSelection, name, "SpriteAnimator");
    }

    lint.requireBindings(kSelection, "Button", "onRelease");
    lint.requireBindings(kSelection, "UiButton", "onClick");
    lint.requireBindings(kSelection, "PathMover", "onWaypoint");
    lint.requireBindings(kSelection, "PathMover", "onEnd");

    lint.addRule(kSelection, "screen parts the behaviours draw on", [](World& world, LintReport& report) {
        if (auto* s = behaviourOn<levelselection>(world, "levelselection"))
            requireOn<Sprite>(report, s->filling, "levelselection.filling");
        // levelselection1 skips its bar quietly when the UiImage is missing, so without this check
        // the fault would show just as a bar that does not move.
        if (auto* s = behaviourOn<levelselection1>(world, "levelselection1"))
            requireOn<UiImage>(report, s->filling, "levelselection1.filling");
        if (auto* s = behaviourOn<boatmove>(world, "boatmove")) {
            requireOn<Sprite>(report, s->filling, "boatmove.filling");
            requireOn<PathMover>(report, s->boat, "boatmove.boat");
            // Loops over the actual size, not the demanded 12, so a short list is still checked
            // without reading past its end.
            for (int k = 0; k < static_cast<int>(s->levels.size()); ++k)
                requireOn<Button>(report, s->levels[static_cast<size_t>(k)],
                                  "boatmove.levels[" + std::to_string(k) + "]");
        }
        if (auto* s = behaviourOn<carunlocking>(world, "carunlocking")) {
            if (!s->dollar) report.problem("carunlocking.dollar names no UiText");
            // The UiImage is demanded from the second half of the list, entries 4 to 7. The size
            // test keeps a shorter list from being read out of range.
            for (int b = 4; b < 8 && b < static_cast<int>(s->Carno.size()); ++b)
                requireOn<UiImage>(report, s->Carno[static_cast<size_t>(b)],
                                   "carunlocking.Carno[" + std::to_string(b) + "]");
        }
    });

    lint.addRule(kSelection, "the strip stands where its world and local x agree", [](World& world, LintReport& report) {
        Object* item = lintFind(world, "Item");
        if (!item) return;
        Vec3 local = item->transform().localPosition();
        Vec3 wpos = item->transform().position();
        // Under a parent shifted to x 5, local x is 0 but world x is 5, and the second test
        // reports it. Under an unshifted parent scaled by 2 both rest at 0, yet a slide to local 3
        // would stand at world 6, which is why the scale is tested as well.
        if (std::fabs(local.x) > 1e-4f || std::fabs(wpos.x - local.x) > 1e-4f || std::fabs(wpos.y) > 1e-4f ||
            std::fabs(item->transform().lossyScale().x - 1) > 1e-4f)
            report.problem("\"Item\" must rest at local and world x 0, world y 0, unscaled: the slide reads its local x "
                           "and moves it in world coordinates");
    });

    lint.addRule(kSelection, "the boat's path calls every stop", [](World& world, LintReport& report) {
        auto* map = behaviourOn<boatmove>(world, "boatmove");
        PathMover* mover = map && map->boat ? map->boat->getComponent<PathMover>() : nullptr;
        // A missing boat or PathMover is reported by the screen parts rule, so this one ends
        // quietly.
        if (!mover) return;
        WaypointPath* path = mover->path.get();
        if (!path) {
            report.problem("the boat's PathMover has no path");
            return;
        }
        std::set<std::string> called;
        for (const WaypointEvent& e : mover->waypointEvents) {
            // Valid waypoints run from 0 to count - 1: on a path of 20 points, 20 is already
            // outside. Such an event still has its calls checked below, so one bad event can give
            // several problems.
            if (e.waypoint < 0 || e.waypoint >= path->count())
                report.problem("waypoint event at " + std::to_string(e.waypoint) + " lies outside the path's " +
                               std::to_string(path->count()) + " points");
            for (const ButtonBinding& b : e.call) {
                // Calls to other objects must name an existing operation too, but just those aimed
                // at the boatmove object itself are collected for the stop check.
                Object* target = b.target.get();
                if (!target || !hasOperation(*target, b.operation))
                    report.problem("waypoint event " + std::to_string(e.waypoint) + " calls " + b.operation +
                                   " on an object without it");
                else if (target == &map->object())
                    called.insert(b.operation);
            }
        }
        // Names are compared letter for letter with the bindings, unusual spellings included. One
        // call anywhere on the path satisfies a name, and repeats do no harm because the names are
        // kept in a set.
        for (const char* op : {"second", "third", "four", "five", "six", "eight", "nine", "ten", "elaven",
                               "thirteen", "fiveteen"})
            if (!called.count(op)) report.problem(std::string("no stop of the boat's path calls boatmove.") + op);
    });
});

}  // namespace
}  // namespace rr::game
