// The sound output of the desktop host: an SDL audio device whose callback runs the mixer.
// SDL's audio subsystem is started with the first open and stopped with each close.
#include <SDL.h>

#include "host/common/audio_backend.h"

namespace {

class SdlOutput final : public host::audio::OutputDevice {
public:
    bool Open(int32_t rate, int32_t channels, int32_t bufferFrames, RenderFunction render, void* user) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        render_ = render;
        user_ = user;
        channels_ = channels;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = static_cast<Uint16>(bufferFrames);
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The mixer produces exactly this format; SDL converts for the card when it must.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Lock() override {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    void Unlock() override {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

private:
    static void Callback(void* userdata, Uint8* stream, int length) {
        SdlOutput* self = static_cast<SdlOutput*>(userdata);
        int32_t frameBytes = self->channels_ * static_cast<int32_t>(sizeof(int16_t));
        self->render_(self->user_, reinterpret_cast<int16_t*>(stream), length / frameBytes);
    }

    SDL_AudioDeviceID device_ = 0;
    RenderFunction render_ = nullptr;
    void* user_ = nullptr;
    int32_t channels_ = 1;
};

SdlOutput& Output() {
    static SdlOutput output;
    return output;
}

}  // namespace

namespace host::audio {

Backend& DeviceBackend() {
    static MixBackend backend(Output());
    return backend;
}

}  // namespace host::audio
