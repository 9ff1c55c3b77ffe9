/*
 * Turns per-frame trigger requests into timed shots. `Fire` only stores the aim and raises a flag;
 * `update` counts down a running reload, checks rounds and rate, shoots at most one ray and clears
 * the flag, so holding the trigger means calling `Fire` every frame. `shootRay` hands the damage
 * to receivers, sizes the tracer and places a hit mark. `onEnable` has to run before the first
 * shot, since it loads the clip and works out the delay between shots.
 */
#include "game/shooting/gun.h"

#include <algorithm>
#include <cmath>

#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/time/lifetime.h"

namespace rr::game {

namespace {

// The shortest turn that takes `from` onto `to` (both non-zero).
Quat turnBetween(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    // Rounding can push the product of two unit vectors just past 1, where acos has no result.
    float cosine = std::clamp(dot(a, b), -1.f, 1.f);
    Vec3 axis = cross(a, b);
    // The cross product vanishes for parallel vectors. The same direction needs no turn; opposite
    // ones need a half turn about some perpendicular axis, built from X unless `a` lies close to
    // X, then from Y. From (0, 0, 1) to (0, 0, -1) that gives the axis (0, 1, 0) and 180 degrees.
    if (axis.sqrLength() < 1e-12f) {
        if (cosine > 0) return Quat::identity();
        axis = std::fabs(a.x) < 0.9f ? cross(a, Vec3{1, 0, 0}) : cross(a, Vec3{0, 1, 0});
    }
    return Quat::axisAngle(axis.normalized(), std::acos(cosine) * kRadToDeg);
}

}  // namespace

// ---- GunParticles ----

ParticleSystem* GunParticles::system() {
    // Fetched on first use, so `ChangeState` works even when the gun calls it before this
    // behaviour's `start`.
    if (!particles) particles = getComponent<ParticleSystem>();
    return particles.get();
}

void GunParticles::start() { system(); }

void GunParticles::ChangeState(bool on) {
    ParticleSystem* p = system();
    if (!p) return;
    // Only a change of state reaches the system, so the gun can repeat the call every frame
    // without restarting the effect.
    if (on && !p->isPlaying()) p->play();
    if (!on && p->isPlaying()) p->stop();
}

// ---- ShotLight ----

bool ShotLight::attach() {
    if (!shotLight) shotLight = getComponent<Light>();
    if (shotLight) return true;
    log::debug("shot light: ", object().name(), " has no light");
    // Only this behaviour is removed, not its object; the caller has to return at once on false,
    // as there is no light to use.
    world().destroy(this);
    return false;
}

void ShotLight::onEnable() {
    if (!attach()) return;
    timer = time;
    shotLight->setEnabled(false);
}

void ShotLight::onDisable() {
    if (!shotLight) return;
    timer = time;
    shotLight->setEnabled(false);
}

void ShotLight::lateUpdate() {
    if (!shotLight || timer <= 0) return;
    // The timer restarts from the full period and drops the overshoot, so the light toggles at
    // most once a frame. With 0.05 s and frames of 0.02 s it runs 0.03, 0.01, -0.01 and toggles on
    // the third frame. A period of zero or less never toggles.
    timer -= deltaTime();
    if (timer <= 0) {
        timer = time;
        shotLight->setEnabled(!shotLight->enabled());
    }
}

// ---- GunController ----

void GunController::start() {
    if (!gunAudioSource) gunAudioSource = getComponent<AudioSource>();
}

void GunController::emitters(bool on) {
    if (GunParticles* e = shootingEmitter.get()) e->ChangeState(on);
    if (GunParticles* e = capsuleEmitter.get()) e->ChangeState(on);
    // This switches the flicker behaviour, not the lamp: the lamp itself is toggled in
    // `ShotLight::lateUpdate`.
    if (ShotLight* light = shotLight.get()) light->setEnabled(on);
}

void GunController::onEnable() {
    freeToShoot = true;
    reloading = false;
    reloadTimer = 0;
    cBurst = burstRate;
    currentRounds = clipSize;
    // A rate of zero or less fires nothing: no delay between shots can be taken from it.
    shootDelay = fireRate > 0 ? 1.f / fireRate : 0.f;
    // The clip loaded above comes out of the stock: a `totalClips` of 3 leaves 2 for reloads.
    totalClips -= 1;
    emitters(false);
    Object* container = world().find("ParticleGarbage");
    if (!container) container = world().createObject("ParticleGarbage");
    hitContainer = container;
}

void GunController::onDisable() { emitters(false); }

void GunController::Fire(Vec3 target) {
    isFiring = true;
    if (cBurst <= 0) cBurst = burstRate;
    Vec3 from = muzzleTip ? muzzleTip->transform().position() : transform().position();
    Vec3 towards = target - from;
    // A target exactly at the muzzle gives no direction, so the previous aim is kept.
    if (towards.sqrLength() > 0) aimDirection = towards.normalized();
}

void GunController::Reload() {
    if (totalClips <= 0 || currentRounds >= clipSize) return;
    if (AudioSource* s = gunAudioSource.get(); s && !reloadSound.empty()) s->playOneShot(reloadSound, kReloadVolume);
    // The rounds are not added here: `update` fills the clip when the timer runs out, and until
    // then this flag blocks firing.
    reloading = true;
    reloadTimer = reloadTime;
}

void GunController::OutOfAmmo() {
    if (AudioSource* s = gunAudioSource.get(); s && !outOfAmmoSound.empty())
        s->playOneShot(outOfAmmoSound, kReloadVolume);
}

void GunController::update() {
    if (reloading) {
        // Counted down before the firing test, so a gun can shoot in the same frame its reload
        // ends.
        reloadTimer -= deltaTime();
        if (reloadTimer <= 0) {
            reloading = false;
            if (!unlimited) totalClips -= 1;
            currentRounds = clipSize;
        }
    }
    if (isFiring && !reloading) {
        if (currentRounds > 0) {
            float now = clock().time();
            if (fireRate > 0 && now > lastShootTime && freeToShoot && cBurst > 0) {
                // Despite its name this holds the earliest time for the next shot, not the time of
                // the last one. At 10 shots per second a shot at 2.0 s stores 2.1, and the next
                // one needs a later clock time.
                lastShootTime = now + shootDelay;
                if (fireMode == FireMode::BURST) cBurst -= 1;
                if (fireMode == FireMode::SEMI_AUTO) freeToShoot = false;
                if (AudioSource* s = gunAudioSource.get(); s && !shotSound.empty()) s->playOneShot(shotSound);
                // They stay on between the shots of a held trigger; letting go or reloading turns
                // them off.
                emitters(true);
                shootRay();
                currentRounds -= 1;
                if (currentRounds <= 0) Reload();
            }
        } else if (autoReload && freeToShoot) {
            emitters(false);
            if (!reloading) Reload();
        }
    } else {
        emitters(false);
    }
    isFiring = false;
}

void GunController::shootRay() {
    Vec3 origin = muzzleTip ? muzzleTip->transform().position() : transform().position();
    Object* emitterObject = shootingEmitter ? &shootingEmitter->object() : nullptr;
    auto* physics = world().service<PhysicsSystem>();
    // The cast turns a mask of -1 into all bits set, which selects every layer. Without a physics
    // service the shot counts as a miss.
    lastHit_ = physics ? physics->raycast(origin, aimDirection, fireRange, static_cast<unsigned>(hitLayers), &object())
                       : std::nullopt;
    // On a hit the tracer's lifetime is cut so that it ends `kTracerLead` short of the surface: a
    // distance of 60 at speed 100 gives (60 - 10) / 100 = 0.5 s, and a hit nearer than 10 gives
    // zero.
    ParticleSystem* tracer = traceFire.get();
    if (lastHit_) {
        const RaycastHit& hit = *lastHit_;
        Damage damage{shooter, hit, baseDamage};
        if (hit.object) {
            // `DamageReceiver` is an interface beside the component's own base, so each component
            // has to be tested with a dynamic cast; several receivers on one object all get the
            // same record.
            for (const auto& component : hit.object->components())
                if (auto* receiver = dynamic_cast<DamageReceiver*>(component.get())) receiver->Hit(damage);
            events::emit("gun hit", hit.object->name());
        }
        // A tracer that does not move would never reach anything: it lives no time at all.
        if (tracer) tracer->startLifetime = tracer->startSpeed > 0 ? std::max(0.f, (hit.distance - kTracerLead) / tracer->startSpeed) : 0.f;
        if (emitterObject) emitterObject->transform().lookAt(hit.point);
        if (Object* mark = hitParticle.get()) {
            // Turns the mark's forward axis onto the surface normal, so that it faces out of
            // whatever was hit.
            Quat onSurface = turnBetween(Vec3::forward(), hit.normal);
            if (Object* copy = world().instantiate(*mark, hit.point, onSurface)) {
                copy->setActive(true);
                if (Object* container = hitContainer.get()) copy->setParent(container);
                destroyAfter(*copy, kHitMarkLife);
            }
        }
    } else {
        // On a miss the tracer flies for a full second and the emitter looks at the point where
        // the ray's range ends.
        if (tracer) tracer->startLifetime = 1;
        if (emitterObject)
            emitterObject->transform().lookAt(emitterObject->transform().position() + aimDirection * fireRange);
    }
}

RR_REGISTER(GunParticles, [](auto& c) { c.field("particles", &GunParticles::particles); });

RR_REGISTER(ShotLight, [](auto& c) {
    c.field("time", &ShotLight::time);
    c.field("timer", &ShotLight::timer);
    c.field("shotLight", &ShotLight::shotLight);
});

RR_REGISTER(GunController, [](auto& c) {
    c.field("shooter", &GunController::shooter);
    c.field("gunName", &GunController::gunName);
    c.field("muzzleTip", &GunController::muzzleTip);
    c.field("fireRate", &GunController::fireRate);
    c.field("fireMode", &GunController::fireMode);
    c.field("burstRate", &GunController::burstRate);
    c.field("fireRange", &GunController::fireRange);
    c.field("baseDamage", &GunController::baseDamage);
    c.field("clipSize", &GunController::clipSize);
    c.field("totalClips", &GunController::totalClips);
    c.field("reloadTime", &GunController::reloadTime);
    c.field("autoReload", &GunController::autoReload);
    c.field("currentRounds", &GunController::currentRounds);
    c.field("shotVolume", &GunController::shotVolume);
    c.field("shotSound", &GunController::shotSound);
    c.field("reloadSound", &GunController::reloadSound);
    c.field("outOfAmmoSound", &GunController::outOfAmmoSound);
    c.field("hitLayers", &GunController::hitLayers);
    c.field("hitParticle", &GunController::hitParticle);
    c.field("hitContainer", &GunController::hitContainer);
    c.field("shootingEmitter", &GunController::shootingEmitter);
    c.field("capsuleEmitter", &GunController::capsuleEmitter);
    c.field("traceFire", &GunController::traceFire);
    c.field("shotLight", &GunController::shotLight);
    c.field("aimDirection", &GunController::aimDirection);
    c.field("reloadTimer", &GunController::reloadTimer);
    c.field("freeToShoot", &GunController::freeToShoot);
    c.field("reloading", &GunController::reloading);
    c.field("lastShootTime", &GunController::lastShootTime);
    c.field("shootDelay", &GunController::shootDelay);
    c.field("cBurst", &GunController::cBurst);
    c.field("unlimited", &GunController::unlimited);
    c.field("isFiring", &GunController::isFiring);
    c.field("gunAudioSource", &GunController::gunAudioSource);
    c.op("Reload", &GunController::Reload);
});

}  // namespace rr::game
