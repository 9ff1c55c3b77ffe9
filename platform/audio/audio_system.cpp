#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"

namespace rr {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> device, std::filesystem::path soundsDir)
    : world_(&world), device_(device ? std::move(device) : std::make_unique<SilentDevice>()), clips_(std::move(soundsDir)) {
    linkGraphicsComponents();
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::of(World& world) { return world.service<AudioSystem>(); }

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!paused) resumed_ = true;
    events::emit("audio", paused ? "paused" : "resumed");
}

void AudioSystem::setMasterVolume(float volume) { master_ = clamp01(volume); }

void AudioSystem::setGroupVolume(AudioGroup group, float volume) { groups_[static_cast<int>(group)] = clamp01(volume); }

void AudioSystem::track(AudioSource& source) {
    if (std::find(active_.begin(), active_.end(), &source) == active_.end()) active_.push_back(&source);
}

void AudioSystem::untrack(AudioSource& source) { std::erase(active_, &source); }

void AudioSystem::listenerLive(AudioListener& listener, bool live) {
    std::erase(listeners_, &listener);
    if (live) listeners_.push_back(&listener);
}

const Object* AudioSystem::listenerObject() const {
    if (!listeners_.empty()) return &listeners_.front()->object();
    auto cameras = Camera::allEnabledInDepthOrder(*world_);
    for (Camera* c : cameras)
        if (c->object().compareTag("MainCamera")) return &c->object();
    return cameras.empty() ? nullptr : &cameras.back()->object();
}

void AudioSystem::lateFrame(World& world) {
    // Sound runs in real time: the game clock's speed does not reach it.
    double dt = world.clock().unscaledDeltaTime();
    bool resumed = resumed_;
    resumed_ = false;

    // The frame keeps its storage from frame to frame: nothing is allocated while the same sounds
    // play on (the music plays through every mission). Walked from the back, a source that has
    // nothing left sounding goes without disturbing those still to come.
    for (size_t i = active_.size(); i-- > 0;)
        if (!active_[i]->advance(dt, paused_, resumed)) active_.erase(active_.begin() + std::ptrdiff_t(i));

    AudioFrame& frame = frame_;
    frame.masterVolume = master_;
    std::copy(std::begin(groups_), std::end(groups_), std::begin(frame.groupVolumes));
    frame.paused = paused_;
    frame.listenerPosition = {};
    frame.listenerRotation = {};
    if (const Object* l = listenerObject()) {
        frame.listenerPosition = l->transform().position();
        frame.listenerRotation = l->transform().rotation();
    }
    // Written over last frame's voices: the same sounds playing on keep their clips' handles (no
    // count of a shared clip goes up and down every frame).
    size_t voices = 0;
    auto put = [&](const AudioSource& s, std::uint64_t id, const std::shared_ptr<const AudioClip>& clip, float gain,
                   bool loop, Vec3 at, double offset, bool seek) {
        if (voices == frame.voices.size()) frame.voices.emplace_back();
        AudioVoice& v = frame.voices[voices++];
        v.id = id;
        if (v.clip != clip) v.clip = clip;
        v.gain = gain;
        v.group = s.group;
        v.pitch = s.pitch;
        v.loop = loop;
        v.paused = paused_ || s.state_ == AudioSource::State::Paused;
        v.spatial = s.spatial;
        v.position = at;
        v.minDistance = s.minDistance;
        v.maxDistance = s.maxDistance;
        v.offset = offset;
        v.seek = seek;
    };
    for (AudioSource* s : active_) {
        Vec3 at = s->spatial ? s->transform().position() : Vec3{};
        float gain = s->mute ? 0.f : std::max(0.f, s->volume);
        if (s->state_ != AudioSource::State::Stopped && s->voice_) {
            put(*s, s->voice_, s->clipData_, gain, s->loop, at, s->position_, s->seek_);
            s->seek_ = false;
        }
        for (const auto& shot : s->oneShots_) put(*s, shot.voice, shot.clip, gain * shot.scale, false, at, shot.position, false);
    }
    frame.voices.resize(voices);
    frame.stopped.swap(stopped_);
    stopped_.clear();
    device_->sync(frame);
}

AudioSystem& installAudio(World& world, std::unique_ptr<AudioBackend> device, std::filesystem::path soundsDir) {
    auto fresh = std::make_shared<AudioSystem>(world, std::move(device), std::move(soundsDir));
    if (AudioSystem* old = AudioSystem::of(world)) {
        // Whatever the old system was playing goes on under the new one.
        world.removeSystem(old);
        fresh->paused_ = old->paused_;
        fresh->master_ = old->master_;
        std::copy(std::begin(old->groups_), std::end(old->groups_), std::begin(fresh->groups_));
        fresh->lastVoice_ = old->lastVoice_;
        fresh->active_ = old->active_;
        fresh->listeners_ = old->listeners_;
    }
    world.provide<AudioSystem>(fresh);
    world.addSystem(fresh.get());
    return *fresh;
}

void setAudioPaused(World& world, bool paused) {
    if (AudioSystem* sys = AudioSystem::of(world)) sys->setPaused(paused);
    else log::debug("no audio system to ", paused ? "pause" : "resume");
}

}  // namespace rr
