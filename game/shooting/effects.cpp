#include "game/shooting/effects.h"

#include "platform/core/noise.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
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

void BarrelEffect::update() {
    Object* a = particels.get();
    Object* b = partic.get();
    if (a) a->setActive(false);
    if (b) b->setActive(false);
    transform().setLocalEulerAngles({0, 0, 0});
    if (b) b->setActive(true);
    if (a) a->setActive(true);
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
