// race\sounds.txt.
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/sound_names.h"
#include "tools/writers/quoted_writer.h"

namespace data {

// Each list is a count row followed by one name per row. The six ship names share a single row.
// Track names fill rows of six, breaking after tracks 6, 12, 18 and 24, so the 24 tracks take four
// rows.
void AddSoundList(DataFiles& files, const Variant&) {
    quotedwriter::Table t;
    t.Note("Sound list: songs (title, race 1-4, spare, cup, finish), effects to preload,");
    t.Note("ship confirmations, track confirmations (these also name ghost files and track signs).");
    t.Int(static_cast<int64_t>(MusicList().size())).Break("songs");
    for (const std::string& song : MusicList()) t.Str(song).Break();
    t.Int(static_cast<int64_t>(EffectFiles().size())).Break("effects");
    for (const std::string& effect : EffectFiles()) t.Str(effect).Break();
    t.Break("ships");
    for (int ship = 1; ship <= 6; ++ship) t.Str(ShipSoundName(ship));
    t.Break();
    t.Break("tracks");
    for (int track = 1; track <= 24; ++track) {
        t.Str(TrackSoundName(track));
        if (track % 6 == 0) t.Break();
    }
    Put(files, "race\\sounds.txt", t.Text());
}

}  // namespace data
