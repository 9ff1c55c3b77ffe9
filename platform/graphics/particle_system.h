#pragma once
// Particle effects as data. The effect's clock is game time: it stands still while the game clock
// is stopped. Emission lasts `duration` (forever when looping); the system counts as playing
// until its last particle has died (duration + startLifetime after a start, when not looping).
#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace rr {

class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);  // settings only: a copy starts as if new

    bool playOnAwake = true;    // starts each time it becomes active and enabled
    bool loop = true;
    float duration = 5;         // seconds of emission per cycle
    float emissionRate = 10;    // particles per second
    float startLifetime = 5;    // seconds each particle lives
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    int maxParticles = 1000;
    float simulationSpeed = 1;

    // Starts from the beginning (or resumes when paused); does nothing while already playing.
    // withChildren: the particle systems of the children too, as the effect is usually built.
    void play(bool withChildren = true);
    // Stops emitting; the particles already out live on and die.
    void stop(bool withChildren = true);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);  // removes the particles that are out

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const;
    // Seconds into the current cycle (0..duration).
    float time() const;
    // Particles alive now, from the emission so far (the window draws this many).
    int particleCount() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    template <class F> void forTree(bool withChildren, F fn);
    bool playing_ = false;
    bool paused_ = false;
    double elapsed_ = 0;        // since the start
    double emitEnd_ = 0;        // when emission ended (or will end); infinite when looping
    double clearedAt_ = 0;      // particles emitted before this are gone
};

}  // namespace rr
