#pragma once
// A hit-scan gun: fire modes, rate of fire, bursts, clips and reloads, a ray that sends a `Damage`
// record to what it hits, with its muzzle and shell-case emitters (`GunParticles`) and its
// flickering muzzle light (`ShotLight`). Nothing in the missions pulls its trigger yet; it is
// ready for a shooting stage that does.
#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/audio/audio_source.h"
#include "platform/graphics/light.h"
#include "platform/graphics/particle_system.h"
#include "platform/physics/physics_system.h"

namespace rr::game {

enum class FireMode { SEMI_AUTO = 0, FULL_AUTO = 1, BURST = 2 };

// What a hit sends to the object it hits.
struct Damage {
    Ref<Object> damageFrom;  // the shooter
    RaycastHit hit;
    float damage = 0;
};

// Behaviours that want the gun's hits implement this; the gun calls Hit on each of them on the
// object it hits ("not requiring a receiver": an object without one is hit all the same).
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    virtual void Hit(const Damage& damage) = 0;
};

class GunParticles : public Behaviour {
public:
    Ref<ParticleSystem> particles;  // the system of its own object

    void start() override;
    void ChangeState(bool on);

private:
    ParticleSystem* system();
};

class ShotLight : public Behaviour {
public:
    float time = 0.05f;  // the flicker's half-period, seconds
    float timer = 0;
    Ref<Light> shotLight;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    bool attach();  // false (and the behaviour removed) when its object has no light
};

class GunController : public Behaviour {
public:
    Ref<Object> shooter;
    std::string gunName;  // not used
    Ref<Object> muzzleTip;
    float fireRate = 0;   // shots per second
    FireMode fireMode = FireMode::SEMI_AUTO;
    int burstRate = 0;
    float fireRange = 0;
    float baseDamage = 2;
    int clipSize = 0;
    int totalClips = 0;
    float reloadTime = 0;
    bool autoReload = true;
    int currentRounds = 0;
    float shotVolume = 0.4f;  // not used
    std::string shotSound, reloadSound, outOfAmmoSound;
    int hitLayers = -1;       // a mask: bit per layer
    Ref<Object> hitParticle;
    Ref<Object> hitContainer;
    Ref<GunParticles> shootingEmitter, capsuleEmitter;
    Ref<ParticleSystem> traceFire;
    Ref<ShotLight> shotLight;
    Vec3 aimDirection{};
    float reloadTimer = 0;
    bool freeToShoot = false;
    bool reloading = false;
    float lastShootTime = 0;
    float shootDelay = 0;
    int cBurst = 0;
    bool unlimited = true;
    bool isFiring = false;
    Ref<AudioSource> gunAudioSource;  // its own sound source, fetched on its first frame

    static constexpr float kReloadVolume = 1.5f, kHitMarkLife = 1, kTracerLead = 10;

    bool Reloading() const { return reloading; }
    void Fire(Vec3 target);
    void Reload();
    void OutOfAmmo();  // plays the empty click; nothing in the game asks for it

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The hit of the last shot, if it hit something (for the missions' own reactions).
    const std::optional<RaycastHit>& lastHit() const { return lastHit_; }

private:
    void emitters(bool on);
    void shootRay();
    std::optional<RaycastHit> lastHit_;
};

}  // namespace rr::game
