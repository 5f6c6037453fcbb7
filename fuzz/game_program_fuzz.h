// What the game targets share: one headless device per process whose program folder holds the
// sample data set, the engine's services over it, and the fuzzed files dropped in loose (a
// loose file goes before the member of data.zip, as on the device).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Display;
class GameApp;

namespace game_fuzz {

// Once per process: the device, the data set (its members loose beside data.zip), the display and the engine's caches (which keep
// what they loaded from one input to the next, as the game's caches do from page to page).
void StartDevice();
Display* TheFuzzDisplay();

// Writes a file of the program folder by the game's name ("menu\\main.cut") in place of the data
// set's; RestoreProgramFile puts the set's back (or removes the file where the set had none).
void WriteProgramFile(const std::string& gameName, const std::string& bytes);
void RestoreProgramFile(const std::string& gameName);

// A game as the start-up leaves it after loading its data: tables read, profiles reset, the
// first pilot named. No sound output: the sound code is not what is fuzzed.
GameApp* NewGame();
// The game and its screens gone, with what the models and textures held; the caches stay. After
// a run that ended in the program's exit, what the exit left behind is not counted as leaked.
void DeleteGame();

// Before each input: the clock set to `time`, messages left by the last input dropped.
void BeginInput(uint32_t time);

// Runs `body`; true when it ran through, false when the program ended inside it (a fatal report
// or an exit), which the headless host turns into an exception in place of the process's end.
// The report's text, when one was shown, goes to `report`.
bool RunToExit(void (*body)(void*), void* context, std::u16string* report);

// With VORN_FUZZ_TRACE set, the targets say on stderr how each input ended.
bool Tracing();

// The bytes of the input from `at` on, as a fuzzer part; `at` past the end gives "".
std::string Tail(const uint8_t* data, size_t size, size_t at);

}  // namespace game_fuzz
