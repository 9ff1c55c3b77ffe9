#pragma once
// Two effects of the action sequences: a continuous noise-driven shake of a camera
// (`CameraShake` with its generator `Noise`) and the boat's particle restart (`BarrelEffect`).
#include <optional>

#include "platform/core/behaviour.h"

namespace rr {
class Random;
}

namespace rr::game {

// Smooth noise drifting at `speed`: each step moves the seed along (1, 1) and reads the noise
// there, mapped to -1..1.
class Noise {
public:
    Vec2 seed;
    float speed = 0;

    Noise(float speed, Random& random);
    float step(float frameTime);
};

class CameraShake : public Behaviour {
public:
    Ref<Object> myTransform;  // its own object
    Vec3 initPos{};           // its world position on the first frame
    float bigRadius = 0, bigSpeed = 0, smallRadius = 0, smallSpeed = 0;
    std::optional<Noise> noiseBigX, noiseBigY, noiseSmallX, noiseSmallY;

    void start() override;
    void update() override;
};

class BarrelEffect : public Behaviour {
public:
    Ref<Object> truck;                 // not used
    Ref<Object> particels, partic;     // the two particle effects restarted every frame
    int count = 0;                     // not used
    float i = 0;

    void start() override { i = 0; }
    void update() override;
};

}  // namespace rr::game
