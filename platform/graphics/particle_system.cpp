/*
 * Models a particle effect without storing a single particle: the number alive is worked out from
 * a clock and the span of time in which emission ran. Starting opens that span, stopping closes it
 * at the current time, and clearing moves its lower edge up. The update moves the clock on while
 * the system plays, and after a stop for as long as particles remain.
 */
#include "platform/graphics/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr {

namespace graphics_link {
int particles = 0;
}

namespace {
// As an end of emission, infinity needs no special case: the clock stays below it, and std::min
// picks the clock.
constexpr double kForever = std::numeric_limits<double>::infinity();
}

// A new setting has to be added here as well as to the registration below, or copies fall back to
// its default.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      playOnAwake(o.playOnAwake),
      loop(o.loop),
      duration(o.duration),
      emissionRate(o.emissionRate),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      maxParticles(o.maxParticles),
      simulationSpeed(o.simulationSpeed) {}

template <class F>
void ParticleSystem::forTree(bool withChildren, F fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : object().getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        // Resuming leaves the clock and the emission span as they were. The return leaves only
        // this lambda, so the rest of the tree is still handled.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        // With the clock back at 0, particles left from an earlier run drop out of the count at
        // once.
        p.elapsed_ = 0;
        p.clearedAt_ = 0;
        p.emitEnd_ = p.loop ? kForever : std::max(0.f, p.duration);
    });
}

void ParticleSystem::stop(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        if (!p.playing_) return;
        p.playing_ = false;
        p.paused_ = false;
        // An end already passed is kept: with a duration of 5, a stop at 7 seconds leaves it at 5.
        p.emitEnd_ = std::min(p.emitEnd_, p.elapsed_);
    });
}

void ParticleSystem::pause(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::clear(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) { p.clearedAt_ = p.elapsed_; });
}

bool ParticleSystem::isEmitting() const { return playing_ && !paused_ && elapsed_ < emitEnd_; }

float ParticleSystem::time() const {
    if (duration <= 0) return 0;
    // A looping system with a duration of 5 reads 2 at 12 seconds.
    if (loop && playing_) return static_cast<float>(std::fmod(elapsed_, static_cast<double>(duration)));
    return static_cast<float>(std::min(elapsed_, static_cast<double>(duration)));
}

int ParticleSystem::particleCount() const {
    // Particles alive were emitted within the last lifetime, after the last clear, while emitting.
    double from = std::max({0.0, elapsed_ - std::max(0.f, startLifetime), clearedAt_});
    double to = std::min(elapsed_, emitEnd_);
    if (to <= from || emissionRate <= 0) return 0;
    // With rate 10, lifetime 5 and a single 5 second run, 7 seconds in, the span is 2 to 5 and
    // gives 30. The small addition keeps a product just under a whole number from losing a
    // particle.
    double n = std::floor((to - from) * emissionRate + 1e-6);
    return static_cast<int>(std::min(n, static_cast<double>(std::max(0, maxParticles))));
}

void ParticleSystem::update() {
    if (paused_) return;
    // A stopped system keeps its clock running so that its last particles age out; at a count of 0
    // the clock rests.
    bool dying = !playing_ && particleCount() > 0;
    if (!playing_ && !dying) return;
    elapsed_ += static_cast<double>(deltaTime()) * std::max(0.f, simulationSpeed);
    if (playing_ && !loop && elapsed_ >= emitEnd_ + std::max(0.f, startLifetime)) playing_ = false;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) {
        // Without this, play() would take an active system as already running, or merely resume
        // it.
        playing_ = false;
        paused_ = false;
        play(false);
    }
}

void ParticleSystem::onDisable() {
    playing_ = false;
    paused_ = false;
    // Lifts the lower edge to the present, so the count is 0 while disabled.
    clearedAt_ = elapsed_;
}

RR_REGISTER(ParticleSystem, [](auto& c) {
    c.field("playOnAwake", &ParticleSystem::playOnAwake);
    c.field("loop", &ParticleSystem::loop);
    c.field("duration", &ParticleSystem::duration);
    c.field("emissionRate", &ParticleSystem::emissionRate);
    c.field("startLifetime", &ParticleSystem::startLifetime);
    c.field("startSpeed", &ParticleSystem::startSpeed);
    c.field("startSize", &ParticleSystem::startSize);
    c.field("startColor", &ParticleSystem::startColor);
    c.field("maxParticles", &ParticleSystem::maxParticles);
    c.field("simulationSpeed", &ParticleSystem::simulationSpeed);
    c.opWith("Play", [](ParticleSystem& p, const OpArg&) { p.play(); });
    c.opWith("Stop", [](ParticleSystem& p, const OpArg&) { p.stop(); });
    c.opWith("Pause", [](ParticleSystem& p, const OpArg&) { p.pause(); });
    c.opWith("Clear", [](ParticleSystem& p, const OpArg&) { p.clear(); });
});

}  // namespace rr
