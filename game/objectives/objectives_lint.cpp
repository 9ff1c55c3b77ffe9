// What the checkpoints and arrows rely on in scene 2, checked by the scene linter.
#include <cmath>
#include <span>
#include <string>

#include "game/objectives/GameWin.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_lint.h"

namespace rr::game {

namespace {

constexpr int kMission = 2;

// The checkpoint volume that removes each stop of the truck's GameWin, and of the forklift's
// (mission 5's own stops 0..3).
struct StopVolume {
    int stop;
    const char* volume;
};
constexpr StopVolume kStopVolumes[] = {{0, "Point4"}, {1, "Point41"}, {2, "Point42"}, {3, "Point54"}, {4, "Point6"},
                                       {5, "Point7"}, {6, "Point71"}, {7, "Point8"},  {8, "Point10"}, {9, "Point101"}};
constexpr StopVolume kForkliftStopVolumes[] = {{0, "Point5"}, {1, "Point51"}, {2, "Point52"}, {3, "Point53"}};

std::span<const StopVolume> stopVolumesOf(const GameWin& win) {
    if (win.object().name() == "Forklift") return kForkliftStopVolumes;
    return kStopVolumes;
}

void collectGameWins(Object& o, std::vector<GameWin*>& out) {
    if (auto* w = o.getComponent<GameWin>()) out.push_back(w);
    for (Object* child : o.children()) collectGameWins(*child, out);
}

// Each stop that is set holds its checkpoint: a trigger volume tagged "MissionCollider".
void stopsHoldTheirCheckpoints(World& world, LintReport& report) {
    std::vector<GameWin*> wins;
    for (Object* root : world.roots()) collectGameWins(*root, wins);
    for (GameWin* win : wins) {
        for (const StopVolume& sv : stopVolumesOf(*win)) {
            if (sv.stop >= static_cast<int>(win->stops.size()) || !win->stops[sv.stop]) continue;
            Object* stop = win->stops[sv.stop].get();
            Object* volume = stop->findDescendant(sv.volume);
            auto* box = volume ? volume->getComponent<Collider>() : nullptr;
            if (!volume) report.problem(stop->path() + " (stop " + std::to_string(sv.stop) + ") holds no \"" + sv.volume + "\"");
            else if (!box || !box->isTrigger()) report.problem(volume->path() + " is no trigger volume");
            else if (!volume->compareTag("MissionCollider"))
                report.problem(volume->path() + " is not tagged \"MissionCollider\"");
        }
    }
}

// Missions 6 and 8 aim the arrow at their group: the group stands at its goal.
void groupsStandAtTheirGoals(World& world, LintReport& report) {
    for (auto [group, goal] : {std::pair{"Level6", "Point6"}, std::pair{"Level8", "Point8"}}) {
        Object* g = lintFind(world, group);
        Object* p = lintFind(world, goal);
        if (!g || !p) continue;
        Vec3 d = g->transform().position() - p->transform().position();
        if (std::hypot(d.x, d.z) > 10) report.problem(std::string("\"") + group + "\" stands away from \"" + goal + "\"");
    }
}

}  // namespace

RR_LINT_RULES([](SceneLint& lint) {
    lint.addRule(kMission, "each stop of a GameWin holds its checkpoint volume", stopsHoldTheirCheckpoints);
    lint.addRule(kMission, "the arrow's group targets stand at their goals", groupsStandAtTheirGoals);
    lint.requireComponent(kMission, "Model_Truck", "GameWin");
    lint.requireArraySize(kMission, "Model_Truck", "GameWin", "anima", 4);
    lint.requireObject(kMission, "FillBtn");
});

}  // namespace rr::game
