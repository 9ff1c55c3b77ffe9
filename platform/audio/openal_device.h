#pragma once
// The sound device on OpenAL. Its library types stay inside openal_device.cpp.
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_device.h"

namespace rr {

class OpenAlDevice final : public AudioBackend {
public:
    // Null (with the reason in *why) when no device can be opened. An empty name opens the default.
    static std::unique_ptr<OpenAlDevice> open(std::string_view deviceName = {}, std::string* why = nullptr);
    ~OpenAlDevice() override;

    std::string_view name() const override;
    bool audible() const override { return true; }
    void sync(const AudioFrame& frame) override;
    std::vector<DeviceVoice> voices() const override;
    std::size_t bufferCount() const;  // clips uploaded so far

    struct Impl;

private:
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rr
