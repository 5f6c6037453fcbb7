// The game tables of the folder "race\", each read from its text into the GameApp. The
// GameApp's Read... operations load the files and call these.
#pragma once

#include <cstdint>

class GameApp;
class TableText;

// The start-up's values 1 to 12 of race\setup.txt; true when all were read.
bool ReadSetupTable(GameApp& game, TableText& table);
void ReadCareerTable(GameApp& game, TableText& table);
void ReadShipDataTable(GameApp& game, TableText& table);
void ReadNamesTable(GameApp& game, TableText& table);
// race\sounds.txt: the music, effect, ship and track sound lists; true when all were read.
bool ReadSoundsTable(GameApp& game, TableText& table);
// The first seven values of race\raceNN.txt for track 1..24; false when the table ended early.
bool ReadTrackInfoTable(GameApp& game, int32_t track, TableText& table);
// The menu's name of a track's table: "race07.txt".
void TrackTableName(int32_t track, char (&name)[16]);
