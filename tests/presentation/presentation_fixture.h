#pragma once
// The mission fixture with a few shorthands for the presentation behaviours.
#include "../mission_parts/mission_fixture.h"

namespace presentation_test {

class PresentationFixture : public mission_test::MissionFixture {
protected:
    rr::Object* object(const char* name, rr::Vec3 at = {}) {
        rr::Object* o = world.createObject(name);
        o->transform().setLocalPosition(at);
        return o;
    }
    template <class B> B* on(const char* name, rr::Vec3 at = {}) { return object(name, at)->addComponent<B>(); }
};

// An angle read back in [0, 360) as a signed angle in (-180, 180].
inline float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace presentation_test
