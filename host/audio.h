// Sound output of the host: effect channels mixed in software and one tracker song, behind a
// narrow interface so that the sound manager can run against a recording fake in tests.
// Every call comes from the main thread; the real back end mixes on the device's own thread and
// changes its state only under the device's lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::audio {

// Channels the effect mixer offers at most.
constexpr int32_t kMaxChannels = 48;
// Highest frequency a channel plays at; higher requests are limited to it.
constexpr int32_t kMaxFrequency = 1000000;

// How the output mixes: mono or stereo, and whether samples are read with linear
// interpolation or by nearest frame.
enum class MixerKind : int32_t {
    Mono,
    MonoInterpolating,
    Stereo,
    StereoInterpolating,
};

// Tracker module formats, in the numbering the sound manager tests against.
enum class SongType : int32_t {
    None = 0,
    Mod = 1,
    S3m = 2,
    Xm = 3,
    It = 4,
};

// Handles given out by a back end; only the back end that made one looks inside.
class Sample {
protected:
    Sample() = default;
    ~Sample() = default;
};
class Song {
protected:
    Song() = default;
    ~Song() = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Starts the output; false when the device cannot be opened (the back end then stays
    // closed and every later call fails quietly). Opening an open output reopens it.
    virtual bool Open(int32_t mixRate, MixerKind mixer, int32_t channels, int32_t bufferMs) = 0;
    // Stops every channel and the song and releases the device. Samples and songs stay valid
    // until freed.
    virtual void Close() = 0;

    // A sample from a WAV file image (8- or 16-bit PCM, mono or stereo); null when the image is
    // not one or the output is closed. The image may be released afterwards.
    virtual Sample* LoadSample(const uint8_t* image, size_t size) = 0;
    // Stops the sample wherever it plays and releases it. Null is ignored.
    virtual void FreeSample(Sample* sample) = 0;

    // Plays the sample from its start on the channel (-1: the lowest free one) at full volume,
    // its own frequency and without looping; the channel, or -1 when nothing plays.
    virtual int32_t PlaySound(int32_t channel, Sample* sample, bool paused) = 0;
    // Channel calls ignore channels that do not exist.
    virtual void SetLoop(int32_t channel, bool loop) = 0;
    virtual void SetVolume(int32_t channel, int32_t volume) = 0;  // 0..255; beyond is limited
    virtual void SetPaused(int32_t channel, bool paused) = 0;     // a paused channel holds its place
    virtual void SetFrequency(int32_t channel, int32_t hertz) = 0;

    // A song from a tracker module image; null when it does not load or the output is closed.
    // The image may be released afterwards.
    virtual Song* LoadSong(const uint8_t* image, size_t size, bool loop) = 0;
    // Starts the song from its beginning; it replaces the song that plays.
    virtual void PlaySong(Song* song) = 0;
    virtual void StopAllSongs() = 0;
    virtual void FreeSong(Song* song) = 0;
    virtual void SetSongVolume(Song* song, int32_t volume) = 0;  // 0..256
    // Playback speed in 16.16 (65536 plays as written, lower is slower).
    virtual void SetSongSpeed(Song* song, int32_t speed) = 0;
    virtual SongType GetSongType(Song* song) = 0;
    // Jumps a playing song to a position of its order list.
    virtual void SetSongOrder(Song* song, int32_t order) = 0;

    // An inactive unit is silent and holds every channel, or the song, where it is.
    virtual void SetEffectsActive(bool active) = 0;
    virtual void SetMusicActive(bool active) = 0;
};

// The back end of the running host (SDL's sound device, or the headless host's buffer).
Backend& DeviceBackend();

}  // namespace host::audio
