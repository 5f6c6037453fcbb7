/*
 * Stands in for the sound device in tests. HeadlessOutput keeps what Open was given and the render
 * callback, and mixes only when RenderAudio asks for frames. The shared mix backend is built on
 * this output and returned as the device backend. The free functions read its fields under the
 * same mutex that the backend takes through Lock and Unlock, so a test's read never falls in the
 * middle of a render or an open.
 */
#include "host/headless/audio_headless.h"

#include <mutex>

#include "host/common/audio_backend.h"

namespace host::headless {
namespace {

class HeadlessOutput final : public audio::OutputDevice {
public:
    bool Open(int32_t rate, int32_t channels, int32_t bufferFrames, RenderFunction render, void* user) override {
        std::lock_guard<std::mutex> guard(mutex_);
        ++attempts_;
        // failures_ counts down the opens still to fail; a negative value never reaches zero, so
        // every open fails. A failed open leaves the earlier settings and callback as they were.
        if (failures_ != 0) {
            if (failures_ > 0) --failures_;
            return false;
        }
        rate_ = rate;
        channels_ = channels;
        bufferFrames_ = bufferFrames;
        render_ = render;
        user_ = user;
        return true;
    }

    void Close() override {
        std::lock_guard<std::mutex> guard(mutex_);
        render_ = nullptr;
        user_ = nullptr;
    }

    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

    std::vector<int16_t> Render(int32_t frames) {
        std::lock_guard<std::mutex> guard(mutex_);
        // Closed output or a count of zero or less gives an empty vector; otherwise the
        // zero-filled buffer holds frames times channels values, e.g. 256 stereo frames give 512.
        if (!render_ || frames <= 0) return {};
        std::vector<int16_t> out(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
        render_(user_, out.data(), frames);
        return out;
    }

    bool IsOpen() {
        std::lock_guard<std::mutex> guard(mutex_);
        return render_ != nullptr;
    }

    void ResetCounters() {
        std::lock_guard<std::mutex> guard(mutex_);
        attempts_ = 0;
        failures_ = 0;
    }

    std::mutex mutex_;
    RenderFunction render_ = nullptr;
    void* user_ = nullptr;
    int32_t rate_ = 0;
    int32_t channels_ = 1;
    int32_t bufferFrames_ = 0;
    int32_t attempts_ = 0;
    int32_t failures_ = 0;
};

HeadlessOutput& Output() {
    static HeadlessOutput output;
    return output;
}

audio::MixBackend& Mix() {
    static audio::MixBackend backend(Output());
    return backend;
}

}  // namespace

bool AudioOpen() { return Output().IsOpen(); }

int32_t AudioRate() {
    std::lock_guard<std::mutex> guard(Output().mutex_);
    return Output().rate_;
}

int32_t AudioChannels() {
    std::lock_guard<std::mutex> guard(Output().mutex_);
    return Output().channels_;
}

int32_t AudioBufferFrames() {
    std::lock_guard<std::mutex> guard(Output().mutex_);
    return Output().bufferFrames_;
}

int32_t AudioOpenAttempts() {
    std::lock_guard<std::mutex> guard(Output().mutex_);
    return Output().attempts_;
}

void FailAudioOpens(int32_t count) {
    std::lock_guard<std::mutex> guard(Output().mutex_);
    Output().failures_ = count;
}

std::vector<int16_t> RenderAudio(int32_t frames) { return Output().Render(frames); }

// The backend is closed through the mixer so that its state follows the output's. Attempts and
// armed failures go back to zero, but rate, channels and buffer frames keep their last values.
void ResetAudio() {
    Mix().Close();
    Output().ResetCounters();
}

}  // namespace host::headless

namespace host::audio {

Backend& DeviceBackend() { return headless::Mix(); }

}  // namespace host::audio
