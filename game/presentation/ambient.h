#pragma once
// Scenery that moves by itself: spinning parts, bobbing arrows, walkers, background traffic on its
// lines, a scrolling texture, a swinging barrier and a small steerable bicycle. Most of them are
// one tween started on the first frame; the recipes stand in one table (ambientRecipe).
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

namespace rr {
class Renderer;
class Rigidbody;
class Animation;
}  // namespace rr

namespace rr::game {

struct AmbientRecipe {
    std::string_view behaviour;
    TweenKind kind;
    std::optional<float> x, y, z;  // targets
    bool local = true;
    std::optional<float> speed;    // units or degrees per second; else `time`
    float time = 0;
    float delay = 0;
    LoopType loop = LoopType::Loop;

    TweenParams params() const;
};

// The recipe of a behaviour of the table; null for a name it does not hold.
const AmbientRecipe* ambientRecipe(std::string_view behaviour);
// Starts the recipe's tween on the object (a running tween of the same kind is replaced).
void startRecipe(Object& on, const AmbientRecipe& recipe);

// A behaviour whose whole work is its recipe, started on the first frame.
class RecipeTween : public Behaviour {
public:
    void start() override;

protected:
    virtual std::string_view recipeName() const = 0;
};

#define RR_RECIPE_TWEEN(NAME) \
    class NAME : public RecipeTween { \
    protected: \
        std::string_view recipeName() const override { return #NAME; } \
    }
RR_RECIPE_TWEEN(LoopRotateZee);
RR_RECIPE_TWEEN(arrowmove);
RR_RECIPE_TWEEN(cartrye);
RR_RECIPE_TWEEN(MOVETRYE);
RR_RECIPE_TWEEN(updown1);
RR_RECIPE_TWEEN(dogmove);
#undef RR_RECIPE_TWEEN

class LoopRotate : public RecipeTween {
public:
    float posit = 0;  // not used
protected:
    std::string_view recipeName() const override { return "LoopRotate"; }
};

// Spins a part and regulates it by `speed` every half second: paused below 0.3, slowed otherwise.
class LoopRotate_X : public RecipeTween {
public:
    float speed = 0;
    int count = 1;  // not used

    void start() override;
    void update() override;
    void rotate_round();

    // The running tween's duration for a `speed` at or above 10 (360 s between 10 and 20, else 225 s).
    static float regulatedDuration(float speed);

protected:
    std::string_view recipeName() const override { return "LoopRotate_X"; }

private:
    float duration_ = 0;  // the duration last given to the running tween; 0 while it runs by speed
};

// Rotates on the first frame like the others; its pair of rocking operations is started by nothing.
class looproat : public RecipeTween {
public:
    void startMoving();
    void moveDown();

protected:
    std::string_view recipeName() const override { return "looproat"; }
};

class looproat1 : public RecipeTween {
public:
    void startMoving();
    void moveDown();

protected:
    std::string_view recipeName() const override { return "looproat1"; }
};

// Rises and sinks for ever, resting 2 s at the bottom.
class loopro : public Behaviour {
public:
    void start() override { startMoving(); }
    void startMoving();
    void moveDown();
};

class updown : public RecipeTween {
public:
    void start() override;

protected:
    std::string_view recipeName() const override { return "updown"; }
};

class walk : public RecipeTween {
public:
    Ref<Object> lady;  // switched on in mission 10

    void start() override;

protected:
    std::string_view recipeName() const override { return "walk"; }
};

class dogdown : public RecipeTween {
public:
    Ref<Object> dog, dog1;

    void start() override;

protected:
    std::string_view recipeName() const override { return "dogdown"; }
};

class moveTOO : public Behaviour {
public:
    std::string axis;         // tween key of the axis, "x", "y" or "z"
    float value = 0;          // target angle
    std::string timeOrSpeed;  // tween key "time" or "speed"
    float ThatValueTime = 0;
    float delay = 0;

    void start() override;
};

// What a line's request found last: the object asked, and when it was last seen running it.
struct LineRequest {
    Ref<Object> on;
    unsigned long long seenTweening = 0;  // the tweens' changes() when `on` was seen tweening
    unsigned long long seenLookups = 0;   // the world's lookupChanges() then
    // Since it was seen running, no tween has gone and no look-up could answer otherwise: the
    // same search finds it still, running the request still.
    bool stands(World& world) const;
};

// Background traffic: the named object is asked every frame to drive its line. A request equal to
// the one still running is that one, so the object keeps its pace along the line instead of
// restarting from where it stands; nothing piles up.
class LineTraffic : public Behaviour {
public:
    void update() override;

protected:
    virtual std::string_view movedName() const = 0;
    virtual std::string_view recipeName() const = 0;

private:
    LineRequest request_;
    const AmbientRecipe* recipe_ = nullptr;  // its line, looked up once
};

#define RR_LINE_TRAFFIC(NAME, OBJECT) \
    class NAME : public LineTraffic { \
    protected: \
        std::string_view movedName() const override { return OBJECT; } \
        std::string_view recipeName() const override { return #NAME; } \
    }
RR_LINE_TRAFFIC(carsmove1, "Car_6");
RR_LINE_TRAFFIC(carmove2, "Car_7");
RR_LINE_TRAFFIC(CYCLEMOVE, "Model_Truck");
#undef RR_LINE_TRAFFIC

// The guidance arrow of missions 1 to 3 swinging along its line.
class move : public Behaviour {
public:
    void update() override;

private:
    LineRequest request_;
    size_t line_ = 0;  // of the mission the request was for
};

// Turns its object about its own axes at a steady rate while it is on: the turn is worked out
// from the clock when the pose is read (TweenSystem::spin), so it has nothing to do each frame.
class SteadySpin : public Behaviour {
public:
    void start() override;
    void onEnable() override;
    void onDisable() override;

protected:
    virtual Vec3 degreesPerSecond() const = 0;
};

class TyreRotation : public SteadySpin {
protected:
    Vec3 degreesPerSecond() const override { return {180, 0, 0}; }
};

class StopRotation : public SteadySpin {
protected:
    Vec3 degreesPerSecond() const override { return {0, 180, 0}; }
};

class RotateBehaviour : public SteadySpin {
public:
    Vec3 RotationAmount{};  // degrees per second about the local axes

protected:
    Vec3 degreesPerSecond() const override { return RotationAmount; }
};

// Two degrees per frame, whatever the frame rate.
class rotate : public Behaviour {
public:
    void update() override;
};

class repeattex : public Behaviour {
public:
    float scrollSpeed = 0;
    float offset = 0;
    Ref<Renderer> rend;

    void start() override;
    void update() override;
};

class poistion : public Behaviour {
public:
    Ref<Object> player;
    float posx = 0, posy = 0, posz = 0, xeuler = 0, yeuler = 0;

    void update() override;
};

class collisionmove : public Behaviour {
public:
    float speed = 0;  // not used

    void start() override { speed = 100; }
    void onCollisionStay(const Collision& contact) override;
};

class CapsuleManController : public Behaviour {};

class CapsuleManController1 : public Behaviour {
public:
    Ref<Object> myTransform;
    Ref<Rigidbody> myRigidbody;
    float speed = 200;
    float m_ForwardAmount = 0;  // not used
    bool move1 = false, stop1 = false, left1 = false, right1 = false;
    Ref<Animation> m_Animation;
    bool isGrounded = false;    // not used
    float speed1 = 0.1f;

    void start() override;
    void update() override;
    void movedown() { move1 = true; }
    void moveup() { move1 = false; }
    void leftdown() { left1 = true; }
    void leftup() { left1 = false; }
    void rightdown() { right1 = true; }
    void rightup() { right1 = false; }
    void stop() { stop1 = true; }
    Routine DialogTimer();
};

}  // namespace rr::game
