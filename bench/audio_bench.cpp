// Offline mixing cost: 10 s of 48 looping effect voices plus an XM song, rendered through the
// headless sound output in device-sized buffers. The counter percent_of_core is the CPU time
// spent per second of sound (the real-time fraction); callback_us is the time one device buffer
// takes to fill.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/audio.h"
#include "host/common/audio_backend.h"
#include "host/headless/audio_headless.h"
#include "tools/writers/wav_writer.h"
#include "tools/writers/xm_writer.h"

namespace {

using host::audio::MixerKind;

constexpr int kSeconds = 10;

struct MixCase {
    int32_t rate;
    MixerKind kind;
    int voices;
    bool song;
};

// Eight channels of long notes at different pitches, looping.
std::vector<uint8_t> BenchSong() {
    xmwriter::Module m;
    m.channels = 8;
    m.patterns[0].notes.clear();
    for (int c = 0; c < 8; ++c) {
        m.patterns[0].notes.push_back(xmwriter::Note{0, c, static_cast<uint8_t>(37 + 3 * c), 1});
        m.patterns[0].notes.push_back(xmwriter::Note{8, c, static_cast<uint8_t>(40 + 2 * c), 1});
    }
    return xmwriter::Build(m);
}

void BM_Mix(benchmark::State& state, MixCase c) {
    host::headless::ResetAudio();
    host::audio::Backend& backend = host::audio::DeviceBackend();
    if (!backend.Open(c.rate, c.kind, 48, 75)) {
        state.SkipWithError("cannot open the headless output");
        return;
    }
    // Mono and stereo samples of assorted rates and lengths, each at its own frequency.
    std::vector<host::audio::Sample*> samples;
    for (int i = 0; i < c.voices; ++i) {
        int channels = 1 + (i % 3 == 0);
        int rate = (i % 2) ? 22050 : 11025;
        std::vector<int16_t> mono = wavwriter::Sine(2000 + 97 * i, 20.0 + i, 6000);
        std::vector<int16_t> values;
        for (int16_t v : mono)
            for (int k = 0; k < channels; ++k) values.push_back(v);
        std::vector<uint8_t> image = wavwriter::Build(channels, i % 4 == 1 ? 8 : 16, rate, values);
        host::audio::Sample* s = backend.LoadSample(image.data(), image.size());
        samples.push_back(s);
        int32_t channel = backend.PlaySound(-1, s, true);
        backend.SetLoop(channel, true);
        backend.SetVolume(channel, 40 + 4 * i);
        backend.SetFrequency(channel, rate + 500 * (i % 7) - 1500);
        backend.SetPaused(channel, false);
    }
    host::audio::Song* song = nullptr;
    if (c.song) {
        std::vector<uint8_t> xm = BenchSong();
        song = backend.LoadSong(xm.data(), xm.size(), true);
        backend.SetSongVolume(song, 200);
        backend.PlaySong(song);
    }

    const int32_t buffer = host::audio::BufferFrames(c.rate, 75);
    const int32_t total = c.rate * kSeconds;
    double seconds = 0;
    int64_t callbacks = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t done = 0; done < total; done += buffer) {
            std::vector<int16_t> out = host::headless::RenderAudio(buffer);
            benchmark::DoNotOptimize(out.data());
            ++callbacks;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["percent_of_core"] = 100.0 * seconds / (iterations * kSeconds);
    state.counters["callback_us"] = 1e6 * seconds / static_cast<double>(callbacks);
    state.counters["buffer_ms"] = 1000.0 * buffer / c.rate;

    backend.FreeSong(song);
    for (host::audio::Sample* s : samples) backend.FreeSample(s);
    host::headless::ResetAudio();
}

}  // namespace

// The figure that matters: 48 voices and the song at 44.1 kHz stereo with interpolation.
BENCHMARK_CAPTURE(BM_Mix, q4_44k_stereo_48voices_song, MixCase{44100, MixerKind::StereoInterpolating, 48, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mix, q4_44k_stereo_48voices, MixCase{44100, MixerKind::StereoInterpolating, 48, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mix, q4_44k_stereo_song, MixCase{44100, MixerKind::StereoInterpolating, 0, true})
    ->Unit(benchmark::kMillisecond);
// The game's default quality: 22.05 kHz mono with interpolation.
BENCHMARK_CAPTURE(BM_Mix, q2_22k_mono_48voices_song, MixCase{22050, MixerKind::MonoInterpolating, 48, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mix, q0_11k_mono_48voices_song, MixCase{11025, MixerKind::Mono, 48, true})
    ->Unit(benchmark::kMillisecond);
