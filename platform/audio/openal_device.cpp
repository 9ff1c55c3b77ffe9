/*
 * Mirrors each audio frame onto OpenAL sources. sync() receives the full list of wanted voices and
 * works out the difference to what the device holds: the listener first, then explicit stops, then
 * voices gone from the list, and last the voices to start, update or pause. Voices are matched by
 * id from frame to frame, clips are uploaded on first use and kept, and finished AL sources are
 * reused. The state lives in Impl, whose AL calls need its own context to be current.
 */
#include "platform/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace rr {

namespace {

// Our frame is left-handed (z forward); OpenAL's is right-handed (-z forward): mirror z.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

// A nonzero AL source id is in one place at a time: in sources while the system wants its voice,
// in draining until it falls silent, or in spare for reuse. The destructor relies on this to
// delete each once.
struct OpenAlDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;

    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // held so the address is never reused
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    struct Source {
        // 0 when the clip is silent or no AL source was free; the entry stays, so the voice is not
        // tried again each frame.
        ALuint id = 0;
        std::string clip;
        // Tells a recycled AL source that has yet to play this voice from one whose voice ran out,
        // as both can report AL_STOPPED.
        bool started = false;
    };
    std::unordered_map<std::uint64_t, Source> sources;
    std::vector<ALuint> draining;  // ran out in the system's count; left to finish on the device
    std::vector<ALuint> spare;

    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip || clip->samples.empty()) return 0;
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        // AL keeps an error until it is read; clearing an older one makes the check below speak
        // for this call alone.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            log::debug("audio: no buffer for clip ", clip->name);
            return 0;
        }
        // AL wants the size in bytes: 48000 16-bit samples give 96000.
        alBufferData(id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            log::debug("audio: clip ", clip->name, " could not be uploaded");
            return 0;
        }
        buffers.emplace(clip.get(), Buffer{clip, id});
        return id;
    }

    ALuint takeSource() {
        if (!spare.empty()) {
            ALuint id = spare.back();
            spare.pop_back();
            return id;
        }
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;  // the device's voice limit: this one stays silent
        return id;
    }

    void release(ALuint id) {
        // AL refuses to change the buffer of a playing or paused source, so the stop comes first.
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        spare.push_back(id);
    }

    ALint state(ALuint id) const {
        ALint s = AL_STOPPED;
        alGetSourcei(id, AL_SOURCE_STATE, &s);
        return s;
    }

    void apply(const Source& s, const AudioVoice& v, const AudioFrame& frame) {
        alSourcef(s.id, AL_GAIN, frame.groupGain(v));
        // AL takes only positive pitches: 0 is raised to 0.01, and 20 is cut to 10.
        alSourcef(s.id, AL_PITCH, std::clamp(v.pitch, 0.01f, 10.f));
        alSourcei(s.id, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        if (v.spatial) {
            ALfloat p[3];
            toAl(v.position, p);
            alSourcei(s.id, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(s.id, AL_POSITION, p);
            alSourcef(s.id, AL_REFERENCE_DISTANCE, std::max(0.01f, v.minDistance));
            alSourcef(s.id, AL_MAX_DISTANCE, std::max(v.minDistance, v.maxDistance));
        } else {
            // A recycled source may still hold a spatial voice's position, so it is overwritten.
            // At distance zero from the listener the clamped model gives full gain.
            const ALfloat zero[3] = {0, 0, 0};
            alSourcei(s.id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(s.id, AL_POSITION, zero);
        }
    }

    ~Impl() {
        if (!context) return;
        makeCurrent();
        // AL will not delete a buffer still attached to a source, so sources go first. The context
        // must stop being current before it is destroyed, and be destroyed before the device
        // closes.
        for (auto& [vid, s] : sources) alDeleteSources(1, &s.id);
        for (ALuint id : draining) alDeleteSources(1, &id);
        for (ALuint id : spare) alDeleteSources(1, &id);
        for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string_view deviceName, std::string* why) {
    std::string name(deviceName);
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device) {
        if (why) *why = name.empty() ? "the default device cannot be opened" : "device \"" + name + "\" cannot be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (why) *why = "no audio context on the device";
        return nullptr;
    }
    // The model belongs to the current context. A spatial voice has full gain up to its
    // minDistance, then falls as minDistance / distance: with 1, at 4 units, a quarter. Beyond
    // maxDistance it falls no further.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->deviceName = specifier ? specifier : "sound device";
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlDevice::~OpenAlDevice() = default;

std::string_view OpenAlDevice::name() const { return impl_->deviceName; }
std::size_t OpenAlDevice::bufferCount() const { return impl_->buffers.size(); }

void OpenAlDevice::sync(const AudioFrame& frame) {
    Impl& d = *impl_;
    d.makeCurrent();

    // AL takes the orientation as six floats, forward then up. An unrotated listener's forward (0,
    // 0, 1) becomes (0, 0, -1).
    ALfloat at[6], pos[3];
    toAl(frame.listenerPosition, pos);
    toAl(frame.listenerRotation * Vec3::forward(), at);
    toAl(frame.listenerRotation * Vec3::up(), at + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, at);
    alListenerf(AL_GAIN, std::max(0.f, frame.masterVolume));

    // Explicit stops cut the sound at once. They come before the drain step, which would let these
    // voices play to their end, and they free AL sources for this frame's new voices.
    for (std::uint64_t id : frame.stopped) {
        auto it = d.sources.find(id);
        if (it == d.sources.end()) continue;
        if (it->second.id) d.release(it->second.id);
        d.sources.erase(it);
    }

    // Voices that ran out in the system's count finish on the device, unless all audio is paused.
    std::unordered_map<std::uint64_t, const AudioVoice*> wanted;
    for (const AudioVoice& v : frame.voices) wanted.emplace(v.id, &v);
    for (auto it = d.sources.begin(); it != d.sources.end();) {
        if (wanted.count(it->first)) { ++it; continue; }
        if (it->second.id) d.draining.push_back(it->second.id);
        it = d.sources.erase(it);
    }
    std::erase_if(d.draining, [&](ALuint id) {
        ALint s = d.state(id);
        if (frame.paused || (s != AL_PLAYING && s != AL_PAUSED)) {
            d.release(id);
            return true;
        }
        return false;
    });

    for (const AudioVoice& v : frame.voices) {
        auto [it, fresh] = d.sources.try_emplace(v.id);
        Impl::Source& s = it->second;
        if (fresh) {
            s.clip = v.clip ? v.clip->name : std::string();
            ALuint buffer = d.bufferFor(v.clip);
            if (buffer) {
                s.id = d.takeSource();
                if (s.id) alSourcei(s.id, AL_BUFFER, static_cast<ALint>(buffer));
            }
        }
        if (!s.id) continue;  // a silent clip, or no voice left on the device
        d.apply(s, v, frame);
        // A voice can be new here yet already under way, as when a new audio system takes over the
        // old one's sources: at 12.5 s it starts from 12.5, not 0.
        if (fresh || v.seek) alSourcef(s.id, AL_SEC_OFFSET, static_cast<ALfloat>(v.offset));
        ALint state = d.state(s.id);
        if (v.paused) {
            // A voice that first appears paused is left unplayed, still not started, until a frame
            // without the pause.
            if (state == AL_PLAYING) alSourcePause(s.id);
        } else if (state == AL_INITIAL || state == AL_PAUSED || (state == AL_STOPPED && (!s.started || v.seek))) {
            // A stopped one-shot that already sounded is not started again: it ran out on the device first.
            alSourcePlay(s.id);
            if (v.seek || !s.started) alSourcef(s.id, AL_SEC_OFFSET, static_cast<ALfloat>(v.offset));
            s.started = true;
        }
    }
}

std::vector<DeviceVoice> OpenAlDevice::voices() const {
    const Impl& d = *impl_;
    d.makeCurrent();
    std::vector<DeviceVoice> out;
    for (const auto& [id, s] : d.sources) {
        DeviceVoice v{id, s.clip, false, false, 0};
        if (s.id) {
            ALfloat offset = 0;
            alGetSourcef(s.id, AL_SEC_OFFSET, &offset);
            v.offset = offset;
            alGetSourcef(s.id, AL_GAIN, &v.gain);
            ALint st = d.state(s.id);
            v.playing = st == AL_PLAYING;
            v.paused = st == AL_PAUSED || st == AL_INITIAL;
        }
        out.push_back(std::move(v));
    }
    // The map has no fixed order; sorting by id gives callers a stable one.
    std::sort(out.begin(), out.end(), [](const DeviceVoice& a, const DeviceVoice& b) { return a.id < b.id; });
    return out;
}

namespace {
// Wherever this device is linked in, the game's sounds play on it.
[[maybe_unused]] const bool opener = (setSoundDeviceOpener([](std::string_view name, std::string* why) {
                                          return std::unique_ptr<AudioBackend>(OpenAlDevice::open(name, why));
                                      }),
                                      true);
}  // namespace

}  // namespace rr
