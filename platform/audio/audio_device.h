#pragma once
// The sound output under the audio system. Each frame the system hands the device the whole state
// of what should sound (one AudioFrame); the device mirrors it. The system keeps the play state
// and playback positions itself, so a real device and the silent one agree on what is playing.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace rr {

// The player sets a volume for each group of sources (the options panel).
enum class AudioGroup { Music, Effects };
inline constexpr int kAudioGroups = 2;

// One sounding clip: a source's own clip or one of its one-shots.
struct AudioVoice {
    std::uint64_t id = 0;  // a new id for every start of a clip
    std::shared_ptr<const AudioClip> clip;
    float gain = 1;   // the source's volume (times a one-shot's scale); group and master volumes are separate
    AudioGroup group = AudioGroup::Effects;
    float pitch = 1;
    bool loop = false;
    bool paused = false;  // paused by its source or by the global pause
    bool spatial = false;
    Vec3 position{};      // world position, for spatial voices
    float minDistance = 1, maxDistance = 500;
    double offset = 0;    // playback position in seconds, as the system counts it
    bool seek = false;    // the offset was set by a call: jump there
};

struct AudioFrame {
    float masterVolume = 1;
    float groupVolumes[kAudioGroups] = {1, 1};
    float groupVolume(AudioGroup g) const { return groupVolumes[static_cast<int>(g)]; }
    // What the voice is heard at before the master volume: its gain times its group's volume.
    float groupGain(const AudioVoice& v) const { return std::max(0.f, v.gain) * groupVolume(v.group); }
    bool paused = false;
    Vec3 listenerPosition{};
    Quat listenerRotation{};
    std::vector<AudioVoice> voices;        // every voice that exists now
    std::vector<std::uint64_t> stopped;    // voices cut off by a call this frame (others ran out)
};

// What a device reports of one of its voices (tests, diagnostics).
struct DeviceVoice {
    std::uint64_t id = 0;
    std::string clip;
    bool playing = false;  // sounding now
    bool paused = false;   // held (or waiting for the global pause to end)
    double offset = 0;
    float gain = 1;        // the voice's gain times its group's volume (master volume apart)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    virtual bool audible() const = 0;
    virtual void sync(const AudioFrame& frame) = 0;
    // The voices the device holds now, by id.
    virtual std::vector<DeviceVoice> voices() const = 0;
};

// Keeps the state only: headless runs, CI, and machines without a sound device.
class SilentDevice final : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    bool audible() const override { return false; }
    void sync(const AudioFrame& frame) override;
    std::vector<DeviceVoice> voices() const override { return voices_; }
    float masterVolume() const { return master_; }
    float groupVolume(AudioGroup g) const { return groups_[static_cast<int>(g)]; }
    bool paused() const { return paused_; }

private:
    std::vector<DeviceVoice> voices_;
    float master_ = 1;
    float groups_[kAudioGroups] = {1, 1};
    bool paused_ = false;
};

// With wantSound, opens the sound device (the system default, or the named one) and falls back to
// the silent device with one info line when none can be opened. Never null, never throws.
std::unique_ptr<AudioBackend> makeAudioDevice(bool wantSound, std::string_view deviceName = {});

// How makeAudioDevice opens a real device: the OpenAL device installs itself where it is linked in
// (the window's side), so a headless program never loads a sound library. Without one, every
// device is the silent one.
using SoundDeviceOpener = std::unique_ptr<AudioBackend> (*)(std::string_view deviceName, std::string* why);
void setSoundDeviceOpener(SoundDeviceOpener opener);

}  // namespace rr
