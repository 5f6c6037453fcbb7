/*
 * Builds each name list once, on first call, in a function-local static and hands every caller
 * that same vector by reference. Effect names are taken from the game's kSoundEffects table by
 * position. EffectFiles reduces them to distinct files and appends three files played by name.
 * Ship and track names are formatted afresh on each call.
 */
#include "tools/data/sound_names.h"

#include <cstdio>
#include <set>

#include "game/sound_effects.h"

namespace data {

const std::vector<std::string>& EffectFilesById() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        // A null file becomes "" rather than being skipped, so index i still matches effect id i.
        for (const SoundEffect& e : kSoundEffects) out.push_back(e.file ? e.file : "");
        return out;
    }();
    return ids;
}

const std::vector<std::string>& EffectFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (const std::string& f : EffectFilesById())
            if (!f.empty() && seen.insert(f).second) out.push_back(f);
        for (const char* f : {"welcome2.wav", "congrats.wav", "congrats2.wav"}) out.push_back(f);
        return out;
    }();
    return files;
}

const std::vector<std::string>& MusicList() {
    // Slot 5 is never played; it repeats the title song rather than name a missing file.
    static const std::vector<std::string> songs = {"title.xm", "race1.xm", "race2.xm", "race3.xm",
                                                   "race4.xm", "title.xm", "cup.xm",   "finish.xm"};
    return songs;
}

std::string ShipSoundName(int ship) { return "ship" + std::to_string(ship) + ".wav"; }

std::string TrackSoundName(int track) {
    char name[16];
    // %02d pads to two digits, e.g. track 7 gives "track07.wav" and track 24 gives "track24.wav".
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    return name;
}

}  // namespace data
