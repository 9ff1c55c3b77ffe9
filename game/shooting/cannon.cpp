/*
 * Fires shells by copying switched-off templates at a muzzle point, and offers two ways to control
 * the gun. One is driven by named operations that start, pause and resume barrel tweens and spend
 * shells from the count in GameManager; the other reads the pointer on each frame and leaves that
 * count alone. Both go through the same spawning function and take the barrel's local rotation as
 * the shot's direction. A separate counter display watches the shared count and ends the mission
 * once it is used up.
 */
#include "game/shooting/cannon.h"

#include "game/mission/GameController.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/events.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/camera.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/lifetime.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"

namespace rr::game {

namespace {

// A missing template or muzzle gives null, so smoke and fire effects can be left unset and simply
// do not appear.
Object* copyAt(Object* original, Object* muzzle, Quat rotation) {
    if (!original || !muzzle) return nullptr;
    Object* copy = original->world().instantiate(*original, muzzle->transform().position(), rotation);
    // Templates wait switched off in the scene; their copies take part.
    if (copy) copy->setActive(true);
    return copy;
}

// Moves the field of view by a share of the remaining distance, so it has to be called on each
// frame and slows as it gets near. With rate 2 and a frame of 0.05 the share is 0.1: from 60
// towards 40 it goes to 58, then 56.2.
void zoomMainCamera(World& world, float target, float rate, float dt) {
    Camera* camera = Camera::main(world);
    if (!camera) return;
    // Without the upper limit a long frame would give a share above 1 and throw the view past its
    // target.
    float t = std::clamp(rate * dt, 0.f, 1.f);
    camera->fieldOfView += (target - camera->fieldOfView) * t;
}

}  // namespace

// Null means that nothing was fired, and both callers use that to skip their smoke and sound. The
// push is a force along the shell's own forward axis, so the speed it gains depends on the mass of
// its body. A template without a Rigidbody still appears and still expires after its life.
Object* spawnShell(Object* projectile, Object* muzzle, Quat rotation, float velocity, float life) {
    Object* shell = copyAt(projectile, muzzle, rotation);
    if (!shell) {
        log::debug("cannon: no ", projectile ? "muzzle point" : "projectile", " to fire");
        return nullptr;
    }
    if (auto* body = shell->getComponent<Rigidbody>()) body->addForce(shell->transform().forward() * velocity);
    destroyAfter(*shell, life);
    events::emit("shell fired", shell->name());
    return shell;
}

// ---- ShootFromMouse ----

void ShootFromMouse::start() { up1 = down1 = left1 = righ1 = false; }

// Starts a turn to an absolute local angle about one axis: 'x' raises or lowers, anything else
// turns sideways. The buttons share this, and a turn runs until it arrives or stop() holds it.
void ShootFromMouse::aim(char axis, float angle, float speed) {
    Object* barrel = weapon.get();
    if (!barrel) {
        log::debug("cannon: no barrel to aim");
        return;
    }
    TweenSystem& tweens = world().tweens();
    // stop() only pauses the barrel's tweens, so the pause has to be lifted before a new turn can
    // run.
    tweens.resume(*barrel);
    TweenParams params;
    (axis == 'x' ? params.x : params.y) = angle;
    // A speed in place of a duration, with linear easing, keeps the turning rate even however far
    // the barrel still has to go.
    params.speed = speed;
    params.ease = Ease::Linear;
    params.local = true;
    tweens.rotateTo(*barrel, params);
}

void ShootFromMouse::up() {
    // The other three directions clear this flag, so it tells whether raising was the last
    // direction asked for; stop() leaves it as it is.
    GameManager::Instance().up = true;
    aim('x', kRaised, kRaiseSpeed);
}

void ShootFromMouse::down() {
    GameManager::Instance().up = false;
    aim('x', kLevel, kRaiseSpeed);
}

void ShootFromMouse::right() {
    GameManager::Instance().up = false;
    aim('y', kSideways, kTurnSpeed);
}

void ShootFromMouse::left() {
    GameManager::Instance().up = false;
    // The same angle as right() with its sign changed, so both sides reach equally far from the
    // middle.
    aim('y', -kSideways, kTurnSpeed);
}

void ShootFromMouse::stop() {
    if (Object* barrel = weapon.get()) world().tweens().pause(*barrel);
}

void ShootFromMouse::shoot() {
    GameManager& gm = GameManager::Instance();
    // An empty magazine fires nothing: the count would otherwise run below zero.
    if (gm.shoot <= 0) return;
    gm.shootcheck = true;
    Object* barrel = weapon.get();
    Object* muzzle = spawnProjectilePosition.get();
    Quat aimRotation = barrel ? barrel->transform().localRotation() : Quat::identity();
    // The flash, smoke, fire and sound belong to a shell that really left; if none was made they
    // are all skipped.
    if (spawnShell(projectile.get(), muzzle, aimRotation, projectileVelocity, projectileLife)) {
        if (Object* flash = weaponLight.get())
            if (auto* animation = flash->getComponent<Animation>()) animation->play();
        copyAt(smokeParticles.get(), muzzle, aimRotation);
        copyAt(fireparticeld.get(), muzzle, aimRotation);
        if (barrel)
            if (auto* sound = barrel->getComponent<AudioSource>()) sound->play();
        // Read before the count drops, so a value of 1 means that this was the last shell. The
        // mark matters to shootcount().
        if (gm.shoot == 1) ok = true;
    }
    // Outside the block above: the call uses up one shell even if the template or the muzzle was
    // missing.
    gm.shoot -= 1;
}

// Takes two shells at once, so 5 becomes 3, and clears the mark set by shoot(). With one shell
// left and ok unset it changes nothing. The result may fall below zero, which remainshoot treats
// as empty.
void ShootFromMouse::shootcount() {
    GameManager& gm = GameManager::Instance();
    if (gm.shoot == 1 && !ok) return;
    gm.shoot -= 2;
    gm.shootcheck = false;
}

// The two flags exclude each other and stay set, so update() keeps easing the view in the chosen
// direction until the other operation is called. With neither set, the camera is left alone.
void ShootFromMouse::camerzoomin() {
    camin = true;
    camout = false;
}

void ShootFromMouse::camerzoomout() {
    camin = false;
    camout = true;
}

void ShootFromMouse::update() {
    if (camin) zoomMainCamera(world(), kZoomedIn, kZoomRate, deltaTime());
    else if (camout) zoomMainCamera(world(), kZoomedOut, kZoomRate, deltaTime());
}

// ---- remainshoot ----

void remainshoot::update() {
    int count = GameManager::Instance().shoot;
    TextMesh* text = shoot.get();
    // Negative counts are shown as zero.
    if (text) text->setText(format::twoDigits(count < 0 ? 0 : count));
    // A count below zero (two shells taken at once) is as empty as zero: the mission must fail.
    if (count <= 0) {
        // This runs on each frame, so the latch keeps the dialog from opening again and again. It
        // is set before the controller is looked up, which also limits the log line to one.
        if (failed_) return;
        failed_ = true;
        Object* gamePlay = find("GamePlay");
        if (auto* controller = gamePlay ? gamePlay->getComponent<GameController>() : nullptr) {
            events::emit("shells out");
            controller->ShowGameOverDialog();
        } else {
            log::debug("cannon: no GameController on \"GamePlay\"");
        }
        return;
    }
    // White from 4 shells up, red from 3 down to 1. An empty count returns earlier and keeps the
    // colour it had.
    if (text) text->setColor(count > 3 ? Color::white() : Color::red());
}

// ---- ShootFromMouse1 ----

void ShootFromMouse1::start() {
    if (Camera* camera = Camera::main(world())) camOriginalRotation = camera->transform().eulerAngles();
    // Taking over the current state means that a press which began before this started is not seen
    // as a new one and fires nothing.
    wasHeld_ = world().input().pointerHeld();
}

void ShootFromMouse1::spawnShell() {
    Object* barrel = weapon.get();
    Object* muzzle = spawnProjectilePosition.get();
    Quat aimRotation = barrel ? barrel->transform().localRotation() : Quat::identity();
    // The qualifier is needed because this method has the same name and would hide the free
    // function.
    if (!game::spawnShell(projectile.get(), muzzle, aimRotation, projectileVelocity, projectileLife)) return;
    copyAt(smokeParticles.get(), muzzle, aimRotation);
    if (auto* sound = object().getComponent<AudioSource>(); sound && !shotSound.empty())
        sound->playOneShot(shotSound);
}

void ShootFromMouse1::update() {
    Input& input = world().input();
    bool held = input.pointerHeld();
    // Only the change from released to held counts, so keeping the pointer down does not repeat
    // the shot. The state is stored even while the controls are locked, so a press held through
    // the unlocking does not fire either.
    bool wentDown = held && !wasHeld_;
    wasHeld_ = held;

    Camera* camera = Camera::main(world());
    Object* barrel = weapon.get();
    if (camera) {
        // The pointer's screen point with its height replaced, as the aim has always taken it:
        // a point on the camera's near side, below the screen, so the barrel dips towards it.
        Vec2 pointer = input.pointer();
        // Used when no UiSystem is registered, so the ray can still be worked out.
        Vec2 screen{1280, 720};
        if (auto* ui = world().service<UiSystem>()) screen = ui->screenSize();
        // With the camera at height 4 this gives -5.
        float height = -(camera->transform().position().y + 1);
        CameraRay ray = camera->screenPointToRay({pointer.x, height}, screen);
        // Without a main camera the point from an earlier frame stays in use.
        mousePosition = ray.origin;
    }
    if (!lockControls) {
        // Aiming comes before firing, so the shells take this frame's rotation. One press sends
        // two shells from the same muzzle with the same rotation.
        if (barrel) barrel->transform().lookAt(mousePosition);
        if (wentDown) {
            spawnShell();
            spawnShell();
        }
    }
    if (lockControls && barrel) {
        Transform& t = barrel->transform();
        // Locked controls ease the barrel back to its unrotated local pose. The share is the frame
        // time itself: 0.02 covers 2% of what is left, so the return slows towards the end.
        t.setLocalRotation(slerp(t.localRotation(), Quat::identity(), std::clamp(deltaTime(), 0.f, 1.f)));
    }
    // No secondary button reaches the game on this platform: the view rests zoomed out.
    zoomMainCamera(world(), kZoomFree, kZoomRate, deltaTime());
}

// The ops are the gun's controls, to be called by name; their spelling, odd or not, is part of
// that interface.
RR_REGISTER(ShootFromMouse, [](auto& c) {
    c.field("camposition", &ShootFromMouse::camposition);
    c.field("camOriginalRotation", &ShootFromMouse::camOriginalRotation);
    c.field("projectile", &ShootFromMouse::projectile);
    c.field("weapon", &ShootFromMouse::weapon);
    c.field("spawnProjectilePosition", &ShootFromMouse::spawnProjectilePosition);
    c.field("projectileVelocity", &ShootFromMouse::projectileVelocity);
    c.field("projectileLife", &ShootFromMouse::projectileLife);
    c.field("alternativeCursor", &ShootFromMouse::alternativeCursor);
    c.field("weaponLight", &ShootFromMouse::weaponLight);
    c.field("smokeParticles", &ShootFromMouse::smokeParticles);
    c.field("fireparticeld", &ShootFromMouse::fireparticeld);
    c.field("shotSound", &ShootFromMouse::shotSound);
    c.field("lockControls", &ShootFromMouse::lockControls);
    c.field("up1", &ShootFromMouse::up1);
    c.field("down1", &ShootFromMouse::down1);
    c.field("left1", &ShootFromMouse::left1);
    c.field("righ1", &ShootFromMouse::righ1);
    c.field("camin", &ShootFromMouse::camin);
    c.field("camout", &ShootFromMouse::camout);
    c.field("toop", &ShootFromMouse::toop);
    c.field("cam", &ShootFromMouse::cam);
    c.field("ok", &ShootFromMouse::ok);
    c.op("up", &ShootFromMouse::up);
    c.op("down", &ShootFromMouse::down);
    c.op("right", &ShootFromMouse::right);
    c.op("left", &ShootFromMouse::left);
    c.op("stop", &ShootFromMouse::stop);
    c.op("shoot", &ShootFromMouse::shoot);
    c.op("shootcount", &ShootFromMouse::shootcount);
    c.op("camerzoomin", &ShootFromMouse::camerzoomin);
    c.op("camerzoomout", &ShootFromMouse::camerzoomout);
});

// The failure latch is left out of the registered fields, so it is not exposed as a setting.
RR_REGISTER(remainshoot, [](auto& c) { c.field("shoot", &remainshoot::shoot); });

// No ops here: this gun is worked entirely from its own update.
RR_REGISTER(ShootFromMouse1, [](auto& c) {
    c.field("mousePosition", &ShootFromMouse1::mousePosition);
    c.field("camOriginalRotation", &ShootFromMouse1::camOriginalRotation);
    c.field("projectile", &ShootFromMouse1::projectile);
    c.field("weapon", &ShootFromMouse1::weapon);
    c.field("spawnProjectilePosition", &ShootFromMouse1::spawnProjectilePosition);
    c.field("projectileVelocity", &ShootFromMouse1::projectileVelocity);
    c.field("projectileLife", &ShootFromMouse1::projectileLife);
    c.field("alternativeCursor", &ShootFromMouse1::alternativeCursor);
    c.field("weaponLight", &ShootFromMouse1::weaponLight);
    c.field("smokeParticles", &ShootFromMouse1::smokeParticles);
    c.field("shotSound", &ShootFromMouse1::shotSound);
    c.field("lockControls", &ShootFromMouse1::lockControls);
    c.field("gc", &ShootFromMouse1::gc);
});

}  // namespace rr::game
