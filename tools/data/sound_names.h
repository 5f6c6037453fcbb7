// Names of the sound files the game plays: effects by id, songs by list position, ship and
// track confirmations. race\sounds.txt and the sound modules both take them from here.
#pragma once

#include <string>
#include <vector>

namespace data {

// Effect file of every id 0..56, "" for the ids that play nothing.
const std::vector<std::string>& EffectFilesById();
// Every distinct file under sounds\ the game plays: the id files and those played by name.
const std::vector<std::string>& EffectFiles();
// Songs in list order (title, four race songs, a spare slot, cup, finish), then the win song.
const std::vector<std::string>& MusicList();
inline const char* WinSong() { return "terrafying.xm"; }
// sounds\cars\ and sounds\tracks\ names; track names also name ghost files and sign textures.
std::string ShipSoundName(int ship);    // 1..6
std::string TrackSoundName(int track);  // 1..24

}  // namespace data
