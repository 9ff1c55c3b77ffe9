// What the machines' behaviours index in scene 2, checked by the scene linter: every array at
// least as long as the behaviour's tables reach. A shorter one is a scene error, not a silent gap.
#include <string>
#include <vector>

#include "game/machines/damperdust.h"
#include "game/machines/excavatorMove.h"
#include "game/machines/grea.h"
#include "game/machines/lifters.h"
#include "game/machines/load.h"
#include "game/machines/pickitem.h"
#include "platform/core/world.h"
#include "platform/scene/scene_lint.h"

namespace rr::game {

namespace {

// Appends the components of `o`, then those of its children at each depth; `out` is not cleared,
// so one vector gathers a whole tree.
template <class T>
void eachComponent(const Object& o, std::vector<T*>& out) {
    for (T* c : o.getComponents<T>()) out.push_back(c);
    for (const Object* child : o.children()) eachComponent(*child, out);
}

// The pointers are borrowed from the world and hold only while its objects live.
template <class T>
std::vector<T*> everywhere(const World& world) {
    std::vector<T*> all;
    for (const Object* root : world.roots()) eachComponent(*root, all);
    return all;
}

// `least` is a count, not an index: a highest index of 3 needs 4.
struct Length {
    const char* field;
    size_t size;
    size_t least;
};

// Goes on after a short array, so one run reports them all; a size equal to `least` passes.
void check(LintReport& report, const Component& c, const char* cls, std::initializer_list<Length> lengths) {
    for (const Length& l : lengths)
        if (l.size < l.least)
            report.problem(c.object().path() + ": " + cls + " `" + l.field + "` has " + std::to_string(l.size) +
                           " entries, needs at least " + std::to_string(l.least));
}

}  // namespace

RR_LINT_RULES([](SceneLint& lint) {
    // `operation` is a name the compiler cannot check, and at run time a wrong one leaves only a
    // log line.
    lint.requireBoundOperations(2, "levelevent", "operation", "target");
    lint.addRule(2, "machine arrays", [](World& world, LintReport& report) {
        for (auto* p : everywhere<pickitem>(world))
            check(report, *p, "pickitem",
                  {{"obj", p->obj.size(), 21}, {"obj1", p->obj1.size(), 15}, {"stops", p->stops.size(), 24},
                   {"activ", p->activ.size(), 21}, {"controls", p->controls.size(), 14},
                   {"obj11", p->obj11.size(), 14}, {"obj12", p->obj12.size(), 10},
                   {"stops1", p->stops1.size(), 17}, {"activ1", p->activ1.size(), 16}});
        for (auto* d : everywhere<damperdust>(world)) check(report, *d, "damperdust", {{"controls", d->controls.size(), 14}});
        // `obje` is used from 0 to 7 and `stops` from 0 to 5, hence 8 and 6.
        for (auto* d : everywhere<digobj>(world))
            check(report, *d, "digobj",
                  {{"obje", d->obje.size(), 8}, {"stops", d->stops.size(), 6}, {"controls", d->controls.size(), 2}});
        // The third stage change hides `loads` 3, the highest index used, hence 4.
        for (auto* l : everywhere<load>(world)) check(report, *l, "load", {{"loads", l->loads.size(), 4}});
        // One entry for each joint, 0 to 2.
        for (auto* l : everywhere<liftercontro>(world)) check(report, *l, "liftercontro", {{"controls", l->controls.size(), 3}});
        // `carsno` picks `cars` 0 to 3, and the lever is `controls` 2, hence 4 and 3.
        for (auto* g : everywhere<grea>(world))
            check(report, *g, "grea", {{"cars", g->cars.size(), 4}, {"controls", g->controls.size(), 3}});
    });
});

}  // namespace rr::game
