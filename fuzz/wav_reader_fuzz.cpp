// The WAV reader over arbitrary images, and what the sound output does with what it accepts:
// the frames are converted, then the sample plays, loops and is mixed at odd frequencies on
// every mixer kind. Nothing may read outside the image, crash or leak.
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/audio.h"
#include "host/common/audio_wav.h"
#include "host/headless/audio_headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::audio::WavInfo info;
    if (!host::audio::ReadWav(data, size, info)) return 0;
    if (info.data < data || info.data + static_cast<size_t>(info.frames) * info.channels * (info.bitsPerSample / 8) >
                                data + size)
        __builtin_trap();
    std::vector<int16_t> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    host::audio::ConvertWavFrames(info, frames.data());

    // The last bytes choose the mixer kind and a frequency.
    using host::audio::MixerKind;
    const MixerKind kinds[] = {MixerKind::Mono, MixerKind::MonoInterpolating, MixerKind::Stereo,
                               MixerKind::StereoInterpolating};
    MixerKind kind = kinds[data[size - 1] & 3];
    int32_t hertz = static_cast<int32_t>(data[size - 2]) * 997 - 1000;

    host::audio::Backend& backend = host::audio::DeviceBackend();
    if (!backend.Open(22050, kind, 48, 75)) return 0;
    if (host::audio::Sample* sample = backend.LoadSample(data, size)) {
        int32_t a = backend.PlaySound(-1, sample, false);
        int32_t b = backend.PlaySound(47, sample, false);
        backend.SetLoop(b, true);
        backend.SetFrequency(b, hertz);
        backend.SetVolume(a, 200);
        host::headless::RenderAudio(300);
        backend.FreeSample(sample);
        host::headless::RenderAudio(10);
    }
    backend.Close();
    return 0;
}
