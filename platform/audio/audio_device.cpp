#include "platform/audio/audio_device.h"

#include <algorithm>

#include "platform/core/log.h"

namespace rr {

void SilentDevice::sync(const AudioFrame& frame) {
    master_ = frame.masterVolume;
    std::copy(std::begin(frame.groupVolumes), std::end(frame.groupVolumes), std::begin(groups_));
    paused_ = frame.paused;
    // Written over the last frame's entries: their names keep their storage, so a frame that
    // changed nothing allocates nothing.
    voices_.resize(frame.voices.size());
    for (size_t i = 0; i < frame.voices.size(); ++i) {
        const AudioVoice& v = frame.voices[i];
        DeviceVoice& d = voices_[i];
        // The same voice in the same place as last frame plays the same clip: an id is a start of one.
        if (d.id != v.id) {
            d.id = v.id;
            if (v.clip) d.clip = v.clip->name;
            else d.clip.clear();
        }
        d.playing = !v.paused;
        d.paused = v.paused;
        d.offset = v.offset;
        d.gain = frame.groupGain(v);
    }
    auto byId = [](const DeviceVoice& a, const DeviceVoice& b) { return a.id < b.id; };
    if (!std::is_sorted(voices_.begin(), voices_.end(), byId)) std::sort(voices_.begin(), voices_.end(), byId);
}

namespace {
SoundDeviceOpener soundDeviceOpener = nullptr;
}

void setSoundDeviceOpener(SoundDeviceOpener opener) { soundDeviceOpener = opener; }

std::unique_ptr<AudioBackend> makeAudioDevice(bool wantSound, std::string_view deviceName) {
    if (wantSound) {
        std::string why = "no sound library in this program";
        if (auto device = soundDeviceOpener ? soundDeviceOpener(deviceName, &why) : nullptr) {
            log::info("audio: playing on ", device->name());
            return device;
        }
        log::info("audio: no sound device (", why, "); sounds are kept silent");
    }
    return std::make_unique<SilentDevice>();
}

}  // namespace rr
