#include "platform/audio/audio_device.h"

#include <algorithm>

#include "platform/core/log.h"

namespace rr {

void SilentDevice::sync(const AudioFrame& frame) {
    master_ = frame.masterVolume;
    std::copy(std::begin(frame.groupVolumes), std::end(frame.groupVolumes), std::begin(groups_));
    paused_ = frame.paused;
    voices_.clear();
    for (const AudioVoice& v : frame.voices)
        voices_.push_back({v.id, v.clip ? v.clip->name : std::string(), !v.paused, v.paused, v.offset, frame.groupGain(v)});
    std::sort(voices_.begin(), voices_.end(), [](const DeviceVoice& a, const DeviceVoice& b) { return a.id < b.id; });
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
