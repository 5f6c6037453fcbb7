/*
 * Wraps one libxmp context per song. Load parses the image into a new context, Start begins a
 * player at the output rate, and Render asks libxmp for interleaved 16-bit frames. started_
 * records whether a player runs; without one, End, SetOrder and ApplySpeed do nothing. The
 * destructor ends the player before it releases the module and the context. A speed set before
 * Start is kept and applied once the player begins.
 */
#include "host/common/audio_song.h"

#include <xmp.h>

#include <climits>
#include <cstring>
#include <new>

namespace host::audio {

// The XM text and IT "IMPM" are matched at offset 0 and S3M "SCRM" at offset 44. Each size check
// keeps memcmp inside the image, and any other image counts as Mod.
SongType SongTypeOf(const uint8_t* image, size_t size) {
    static const char kXm[] = "Extended Module: ";
    if (size >= sizeof(kXm) - 1 && std::memcmp(image, kXm, sizeof(kXm) - 1) == 0) return SongType::Xm;
    if (size >= 4 && std::memcmp(image, "IMPM", 4) == 0) return SongType::It;
    if (size >= 48 && std::memcmp(image + 44, "SCRM", 4) == 0) return SongType::S3m;
    return SongType::Mod;
}

TrackerSong* TrackerSong::Load(const uint8_t* image, size_t size, bool loop) {
    // Sizes above LONG_MAX are refused because libxmp takes the length as a long.
    if (!image || size == 0 || size > static_cast<size_t>(LONG_MAX)) return nullptr;
    xmp_context context = xmp_create_context();
    if (!context) return nullptr;
    if (xmp_load_module_from_memory(context, image, static_cast<long>(size)) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    // If allocation fails, the module is released before its context, mirroring the destructor.
    TrackerSong* song = new (std::nothrow) TrackerSong;
    if (!song) {
        xmp_release_module(context);
        xmp_free_context(context);
        return nullptr;
    }
    song->context_ = context;
    song->loop_ = loop;
    song->type = SongTypeOf(image, size);
    return song;
}

TrackerSong::~TrackerSong() {
    End();
    xmp_release_module(context_);
    xmp_free_context(context_);
}

bool TrackerSong::Start(int32_t rate, bool mono, bool interpolate) {
    // Ending first lets a restart release the previous player before starting a new one.
    End();
    if (xmp_start_player(context_, rate, mono ? XMP_FORMAT_MONO : 0) != 0) return false;
    started_ = true;
    // The interpolation is set only after the player has started.
    xmp_set_player(context_, XMP_PLAYER_INTERP, interpolate ? XMP_INTERP_LINEAR : XMP_INTERP_NEAREST);
    ApplySpeed();
    return true;
}

void TrackerSong::End() {
    if (!started_) return;
    xmp_end_player(context_);
    started_ = false;
}

bool TrackerSong::Render(int16_t* out, int32_t frames, int32_t channels) {
    // The byte count is an int because xmp_play_buffer takes its size as an int.
    int bytes = frames * channels * static_cast<int>(sizeof(int16_t));
    if (!started_) {
        std::memset(out, 0, static_cast<size_t>(bytes));
        return false;
    }
    // libxmp counts the times the song has looped; 0 plays on forever. At the end it leaves
    // the buffer as it was.
    if (xmp_play_buffer(context_, out, bytes, loop_ ? 0 : 1) == 0) return true;
    std::memset(out, 0, static_cast<size_t>(bytes));
    return false;
}

void TrackerSong::SetOrder(int32_t order) {
    if (started_) xmp_set_position(context_, order);
}

void TrackerSong::SetSpeed(int32_t speed) {
    speed_ = speed;
    ApplySpeed();
}

void TrackerSong::ApplySpeed() {
    if (!started_ || speed_ <= 0) return;
    // libxmp stretches the time of a tick by the factor: a slower song has the larger one.
    xmp_set_tempo_factor(context_, 65536.0 / speed_);
}

}  // namespace host::audio
