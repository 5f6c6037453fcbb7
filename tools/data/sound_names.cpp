#include "tools/data/sound_names.h"

#include <cstdio>
#include <set>

namespace data {

const std::vector<std::string>& EffectFilesById() {
    static const std::vector<std::string> ids = {
        "menumov.wav", "menumov2.wav", "menubutton.wav", "menuclick.wav",                           // 0-3
        "ready1.wav", "ready2.wav", "ready3.wav",                                                    // 4-6
        "racestart.wav", "racestart2.wav", "racestart3.wav",                                         // 7-9
        "racelap.wav", "racecheck.wav", "racecheck2.wav", "racecheck3.wav",                          // 10-13
        "raceend.wav", "raceend2.wav", "racewin.wav", "racewin2.wav", "racewin3.wav",                // 14-18
        "racelose.wav", "racelose2.wav", "racepersonalrecord.wav",                                   // 19-21
        "_engine_tame.wav", "_engine_octane.wav", "_engine_rockin.wav", "_engine_light.wav",         // 22-25
        "_engine_jonesin.wav", "_engine_whiney.wav",                                                 // 26-27
        "_crash.wav", "_speedup.wav", "_speedup2.wav", "_slow.wav", "_pickup.wav", "boost.wav",      // 28-33
        "_engine_millenium.wav", "_checkbeep.wav", "_dirbeep.wav", "amazing.wav", "beautiful.wav",  // 34-38
        "", "",                                                                                      // 39-40
        "exceptional.wav", "killing.wav", "tooeasy.wav", "lead1.wav", "lead2.wav", "close.wav",     // 41-46
        "closerace.wav", "goodstart.wav", "",                                                        // 47-49
        "laststretch2.wav", "nextlap.wav", "nextlap2.wav", "final.wav", "winrace.wav",              // 50-54
        "loserace.wav", "loserace.wav",                                                              // 55-56
    };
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
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    return name;
}

}  // namespace data
