#pragma once
// Small cameras of the mission world: the wobble while a shot is fired, the train missions' camera
// toggle, cameras that circle their target, look-at, the camera director with its named points, and
// a blob shadow turned towards its light, and a follower sent after another object on the
// navigation mesh. None of them drives the vehicle's follow camera.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace rr {
class NavMeshAgent;
}

namespace rr::game {

// Turns the object so that its up axis points along `direction`; a zero direction keeps the rotation.
void pointUpAlong(Transform& transform, Vec3 direction);
// The 2D light followers: turns the child `childName` of the behaviour's object (held in `child`)
// so that its up axis points from the object to the "2DLight" (held in `light`). Either one missing
// is looked up again, and the frame is skipped while it stays missing.
void turnUpTowardsLight(Behaviour& b, Ref<Object>& light, Ref<Object>& child, const char* childName);

// The wobble of a camera (`cameffect`) or of the cannon (`cannaeffect`) while `shootcheck` holds.
class cameffect : public Behaviour {
public:
    void update() override;
    void wait();
};

class cannaeffect : public Behaviour {
public:
    void update() override;
    void wait();
};

class cameractive : public Behaviour {
public:
    Ref<Object> cam, cam1;   // missions 1 and 9
    Ref<Object> cam2, cam3;  // mission 2
    bool check = false;      // which camera of the pair is on

    void start() override { check = false; }
    void camer();
};

// Circles its target by sliding sideways a fixed step per frame, the step taken from the first frame.
class camermove : public Behaviour {
public:
    float speed = 0;
    Ref<Object> traget;

    void start() override;
    void update() override;
};

class camermovementt : public Behaviour {
public:
    Ref<Object> target;
    float speed = 0;

    void start() override;
    void update() override;
};

class lookat : public Behaviour {
public:
    Ref<Object> target;
    float speed = 0;  // units per second

    void update() override;
};

class LookAtBehaviour : public Behaviour {
public:
    Ref<Object> Target;

    void update() override;
};

class CameraController : public Behaviour {
public:
    Ref<Object> cameraObject;
    std::vector<Ref<Object>> targetCameraPoints;  // by camera number 0..99
    std::vector<std::string> targetCameraNames;
    int activeCameraNum = 0;
    float speedMoveStreet = 0, speedRotateRotary = 0;  // not used
    Ref<Object> targetCameraFlyingCharacter;           // ridden with number 100
    Ref<Object> targetCameraAIDrivingCar;              // ridden with number 200

    void start() override;
    void update() override;
    void ChangeCamera(int target);
};

class SmoothShadowFollow : public Behaviour {
public:
    Ref<Object> LightTarget;  // "2DLight"
    Ref<Object> mShadow;      // own child "smooth"

    void start() override;
    void update() override;
};

// Every frame the navigation-mesh agent of `car` heads for where `truck` is now (the agent plans
// again only when that moved). Either missing, or `car` without an agent, it does nothing.
class followcar : public Behaviour {
public:
    Ref<Object> truck;  // the object followed
    Ref<Object> car;    // the follower, carrying a NavMeshAgent

    void update() override;

private:
    Ref<NavMeshAgent> agent_;        // the follower's, found once while it stays
    const Object* agentOf_ = nullptr;  // the follower it was found on
};

}  // namespace rr::game
