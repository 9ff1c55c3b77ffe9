#pragma once
// The cannon of the shooting sequences: on-screen buttons aim the barrel and fire physical shells
// against the mission's shell count (`ShootFromMouse`), the count on screen with its failure when
// the last shell is gone (`remainshoot`), and a pointer-aimed variant (`ShootFromMouse1`).
#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

class ShootFromMouse : public Behaviour {
public:
    Vec3 camposition{};            // not used
    Vec3 camOriginalRotation{};    // not used
    Ref<Object> projectile;        // the shell copied at each shot
    Ref<Object> weapon;            // the barrel: aimed by rotation tweens, its sound source plays the shot
    Ref<Object> spawnProjectilePosition;  // the muzzle point
    float projectileVelocity = 0;  // force along a new shell's forward axis
    float projectileLife = 0;      // seconds a shell lives
    std::string alternativeCursor; // not used
    Ref<Object> weaponLight;       // muzzle flash with an animation
    Ref<Object> smokeParticles;    // copied at the muzzle at each shot
    Ref<Object> fireparticeld;     // copied at the muzzle at each shot
    std::string shotSound;         // not used: the barrel's own source plays
    bool lockControls = false;     // not used
    bool up1 = false, down1 = false, left1 = false, righ1 = false;  // cleared on the first frame
    bool camin = false;            // zoom in requested
    bool camout = false;           // zoom out requested
    Ref<Object> toop, cam;         // not used
    bool ok = false;               // the last shell has been spawned

    // Barrel angles (local, degrees) and tween speeds of the aiming buttons; the sideways target
    // is three whole turns, so the barrel keeps turning until `stop`.
    static constexpr float kRaised = -17, kLevel = 0, kSideways = 1080, kRaiseSpeed = 10, kTurnSpeed = 20;
    static constexpr float kZoomedIn = 40, kZoomedOut = 60, kZoomRate = 2;

    void start() override;
    void update() override;

    void up();
    void down();
    void right();
    void left();
    void stop();
    void shoot();
    void shootcount();
    void camerzoomin();
    void camerzoomout();

private:
    void aim(char axis, float angle, float speed);
};

class remainshoot : public Behaviour {
public:
    Ref<TextMesh> shoot;  // the count on screen

    void update() override;

private:
    bool failed_ = false;  // the failure has been asked for once
};

class ShootFromMouse1 : public Behaviour {
public:
    Vec3 mousePosition{};          // the aim point in the world
    Vec3 camOriginalRotation{};    // the main camera's angles on the first frame
    Ref<Object> projectile;
    Ref<Object> weapon;
    Ref<Object> spawnProjectilePosition;
    float projectileVelocity = 0;
    float projectileLife = 0;
    std::string alternativeCursor;  // not used
    Ref<Object> weaponLight;        // not used
    Ref<Object> smokeParticles;
    std::string shotSound;          // played once per shot on this object's own source
    bool lockControls = false;      // set: no aiming or firing, the barrel returns to rest
    Ref<Object> gc;                 // not used

    static constexpr float kZoomHeld = 55, kZoomFree = 90, kZoomRate = 2;

    void start() override;
    void update() override;

private:
    void spawnShell();
    bool wasHeld_ = false;
};

// The shell spawn both cannons share: a copy of `projectile` at the muzzle with `rotation` as its
// world rotation, pushed once along its forward axis and destroyed `life` seconds later. Returns
// the shell, or null when the projectile or the muzzle is missing.
Object* spawnShell(Object* projectile, Object* muzzle, Quat rotation, float velocity, float life);

}  // namespace rr::game
