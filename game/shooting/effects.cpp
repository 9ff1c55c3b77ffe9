#include "game/shooting/effects.h"

#include "platform/core/noise.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/time/random.h"

namespace rr::game {

Noise::Noise(float speed_, Random& random) : seed(random.value(), random.value()), speed(speed_) {}

float Noise::step(float frameTime) {
    seed = seed + Vec2{1, 1} * (speed * frameTime);
    return 2 * perlinNoise(seed.x, seed.y) - 1;
}

void CameraShake::start() {
    myTransform = &object();
    initPos = transform().position();
    Random& random = world().random();
    noiseBigX.emplace(bigSpeed, random);
    noiseBigY.emplace(bigSpeed, random);
    noiseSmallX.emplace(smallSpeed, random);
    noiseSmallY.emplace(smallSpeed, random);
}

void CameraShake::update() {
    if (!noiseBigX) return;
    float dt = deltaTime();
    float nbx = noiseBigX->step(dt);
    float nsx = noiseSmallX->step(dt);
    float nby = noiseBigY->step(dt);
    float nsy = noiseSmallY->step(dt);
    transform().setPosition(initPos + Vec3{nbx * bigRadius + nsx * smallRadius, nby * bigRadius + nsy * smallRadius, 0});
}

namespace {
// The restart an effect gets from being switched off and on (each live system is cleared and, when
// it plays on awake, started afresh), without switching it: a switch every frame would make every
// system that follows activation (live lists, interface, tweens) react twice a frame for nothing.
void restartEffect(Object* effect) {
    if (!effect) return;
    if (!effect->activeSelf()) {
        effect->setActive(true);  // switching it on is the restart
        return;
    }
    for (ParticleSystem* p : effect->getComponentsInChildren<ParticleSystem>(true)) {
        if (!p->isActiveAndEnabled()) continue;
        p->stop(false);
        if (p->playOnAwake) p->play(false);
        else p->clear(false);
    }
}
}  // namespace

void BarrelEffect::update() {
    transform().setLocalEulerAngles({0, 0, 0});
    restartEffect(partic.get());
    restartEffect(particels.get());
}

RR_REGISTER(CameraShake, [](auto& c) {
    c.field("myTransform", &CameraShake::myTransform);
    c.field("initPos", &CameraShake::initPos);
    c.field("bigRadius", &CameraShake::bigRadius);
    c.field("bigSpeed", &CameraShake::bigSpeed);
    c.field("smallRadius", &CameraShake::smallRadius);
    c.field("smallSpeed", &CameraShake::smallSpeed);
});

RR_REGISTER(BarrelEffect, [](auto& c) {
    c.field("truck", &BarrelEffect::truck);
    c.field("particels", &BarrelEffect::particels);
    c.field("partic", &BarrelEffect::partic);
    c.field("count", &BarrelEffect::count);
    c.field("i", &BarrelEffect::i);
});

}  // namespace rr::game
