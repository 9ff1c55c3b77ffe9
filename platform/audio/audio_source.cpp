/*
 * Keeps the play state and position, in seconds, of a source's own clip and of the one-shots that
 * sound beside it. play and playOneShot take a new voice id and register the source with the
 * AudioSystem; advance then moves the positions and tells whether anything is left to play. A
 * voice cut off by a call is reported through voiceStopped, while one that runs out is not. The
 * listeners only announce when they become live or stop being so.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      spatial(o.spatial),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      mute(o.mute) {}

AudioSystem* AudioSource::system() const { return AudioSystem::of(world()); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log::debug("audio source on ", object().path(), " is switched off: not played");
        return;
    }
    if (clip.empty()) {
        log::debug("audio source on ", object().path(), " has no clip: not played");
        return;
    }
    AudioSystem* sys = system();
    if (!sys) {
        log::debug("no audio system: ", object().path(), " cannot play ", clip);
        return;
    }
    // A restart cuts off the previous start, whose id must be reported before it is overwritten
    // below. One-shots play on.
    if (voice_) sys->voiceStopped(voice_);
    // The clip field can be set without setClip, as the scene field does, so the names are
    // compared before the held data is reused.
    if (!clipData_ || clipData_->name != clip) clipData_ = sys->clips().get(clip);
    voice_ = sys->newVoiceId();
    state_ = State::Playing;
    position_ = 0;
    // Makes the next advance leave the position at 0, so the clip is not counted one step ahead of
    // its start.
    fresh_ = true;
    seek_ = false;
    sys->track(*this);
}

void AudioSource::stop() {
    AudioSystem* sys = system();
    if (sys) {
        if (voice_) sys->voiceStopped(voice_);
        // One-shots are cut off too, and their ids must be reported before the list is cleared.
        for (const OneShot& s : oneShots_) sys->voiceStopped(s.voice);
    }
    voice_ = 0;
    state_ = State::Stopped;
    position_ = 0;
    seek_ = false;
    oneShots_.clear();
    if (sys) sys->untrack(*this);
}

void AudioSource::pause() {
    // The voice id and position are kept for unPause. One-shots are held as well, since advance
    // skips them while the source is paused.
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::unPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // The step in which the source resumes is not counted as played time.
    fresh_ = true;
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
    if (!isActiveAndEnabled() || clipName.empty()) return;
    AudioSystem* sys = system();
    if (!sys) {
        log::debug("no audio system: ", object().path(), " cannot play ", clipName);
        return;
    }
    // Each call adds a voice of its own, so one-shots overlap one another and leave the main clip
    // alone. It starts at position 0 and fresh.
    oneShots_.push_back({sys->newVoiceId(), sys->clips().get(clipName), volumeScale, 0, true});
    sys->track(*this);
}

void AudioSource::setClip(std::string name) {
    // Setting the same name again must not interrupt playback. A different name stops the main
    // clip but not the one-shots, and does not start the new clip.
    if (name == clip) return;
    if (state_ != State::Stopped) {
        if (AudioSystem* sys = system(); sys && voice_) sys->voiceStopped(voice_);
        voice_ = 0;
        state_ = State::Stopped;
        position_ = 0;
    }
    clip = std::move(name);
    clipData_.reset();
}

void AudioSource::setTime(float seconds) {
    double length = clipData_ ? clipData_->length() : 0.0;
    // In a 4-second clip, 9 becomes 4. Without clip data the length is 0, so every time becomes 0;
    // play loads the data but also rewinds, so seek after it.
    position_ = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length));
    seek_ = true;
}

float AudioSource::clipLength() const {
    // The held data may belong to an earlier name; in that case the library is asked, which can
    // read the file.
    if (clipData_ && clipData_->name == clip) return static_cast<float>(clipData_->length());
    if (AudioSystem* sys = system(); sys && !clip.empty()) return static_cast<float>(sys->clips().get(clip)->length());
    return 0;
}

bool AudioSource::advance(double dt, bool globalPause, bool resumedThisFrame) {
    // After a global pause the first frame only uses up the fresh marks; positions move from the
    // next one. During the pause nothing changes at all.
    if (resumedThisFrame && !globalPause) {
        fresh_ = false;
        for (OneShot& s : oneShots_) s.fresh = false;
    } else if (!globalPause) {
        // Pitch scales the clock: 0.02 s at pitch 1.5 advances 0.03 s. A negative pitch counts as
        // 0 and holds the position.
        double step = dt * std::max(0.f, pitch);
        if (state_ == State::Playing) {
            if (fresh_) fresh_ = false;
            else position_ += step;
            double length = clipData_ ? clipData_->length() : 0.0;
            if (loop) {
                // The overshoot is carried over: 4.01 in a 4-second clip becomes 0.01. An empty
                // clip has no length to divide by and simply stays playing while looped.
                if (length > 0 && position_ >= length) position_ = std::fmod(position_, length);
            } else if (position_ >= length) {
                state_ = State::Stopped;  // ran out: the device lets it finish
                position_ = 0;
                voice_ = 0;
            }
        }
        // A stopped main clip does not hold the one-shots back; only a paused one does.
        if (state_ != State::Paused && !oneShots_.empty())
            std::erase_if(oneShots_, [&](OneShot& s) {
                if (s.fresh) s.fresh = false;
                else s.position += step;
                return s.position >= (s.clip ? s.clip->length() : 0.0);
            });
    }
    // A paused source still counts as having something to play.
    return state_ != State::Stopped || !oneShots_.empty();
}

void AudioSource::onEnable() {
    // onDisable stops the source, so switching it on again starts the clip from the beginning.
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    if (state_ != State::Stopped || !oneShots_.empty()) stop();
}

void AudioListener::onEnable() {
    if (AudioSystem* sys = AudioSystem::of(world())) sys->listenerLive(*this, true);
}

void AudioListener::onDisable() {
    if (AudioSystem* sys = AudioSystem::of(world())) sys->listenerLive(*this, false);
}

namespace {
const EnumNames<AudioGroup> kGroups{{{"music", AudioGroup::Music}, {"effects", AudioGroup::Effects}}};
}  // namespace

RR_REGISTER(AudioSource, [](auto& c) {
    c.field("clip", &AudioSource::clip);
    c.field("volume", &AudioSource::volume);
    c.field("pitch", &AudioSource::pitch);
    c.field("loop", &AudioSource::loop);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("spatial", &AudioSource::spatial);
    c.field("minDistance", &AudioSource::minDistance);
    c.field("maxDistance", &AudioSource::maxDistance);
    c.field("mute", &AudioSource::mute);
    c.fieldWith("group", [](AudioSource& s, const SceneValue& v) { kGroups.read(v, s.group); });
    c.op("Play", &AudioSource::play);
    c.op("Stop", &AudioSource::stop);
    c.op("Pause", &AudioSource::pause);
    c.op("UnPause", &AudioSource::unPause);
    // The scene passes only a clip name, so the default volume scale applies.
    c.opWith("PlayOneShot", [](AudioSource& s, const OpArg& a) { s.playOneShot(opArgText(a)); });
});

RR_REGISTER(AudioListener, [](auto&) {});

}  // namespace rr
