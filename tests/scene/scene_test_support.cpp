/*
 * Registers the test behaviours under the type names that scene files use, and ties each key in
 * the JSON to a member. The member's C++ type decides which values a key accepts.
 */
#include "scene_test_support.h"

namespace scenetest {

RR_REGISTER(SceneTestPartner, [](auto& c) {
    c.field("value", &SceneTestPartner::value);
    c.op("wave", &SceneTestPartner::wave);
});

RR_REGISTER(SceneTestProbe, [](auto& c) {
    c.field("count", &SceneTestProbe::count);
    c.field("speed", &SceneTestProbe::speed);
    c.field("flag", &SceneTestProbe::flag);
    c.field("label", &SceneTestProbe::label);
    c.field("offset", &SceneTestProbe::offset);
    c.field("tint", &SceneTestProbe::tint);
    c.field("numbers", &SceneTestProbe::numbers);
    c.field("size", &SceneTestProbe::size);
    c.field("small", &SceneTestProbe::small);
    c.field("target", &SceneTestProbe::target);
    c.field("targets", &SceneTestProbe::targets);
    c.field("partner", &SceneTestProbe::partner);
    // Takes any value: for checks that read the file's values (the linter's bindings).
    c.fieldWith("bindings", [](SceneTestProbe&, const rr::SceneValue&) {});
    c.op("ping", &SceneTestProbe::ping);
});

// Has no fields or operations; registering it is what lets a scene name it as a component type.
RR_REGISTER(SceneTestSingleton, [](auto&) {});

}  // namespace scenetest
