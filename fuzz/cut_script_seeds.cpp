// Writes the seed corpus of cut_script_fuzz: scripts that use every command of the .cut format
// (widgets, texts, blends of each property, jumps, sections that start and stop each other,
// files, events, focus and input lines) over the fuzzer's memory files box.spr, slider.spr and
// anim.spr.
//
//   cut_script_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted; any other count prints the usage and
    // exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: cut_script_seeds <folder>\n");
        return 2;
    }
    // One MAIN section with 120 SET, EVENT lines all at step 0 (events E0 to E119) and a FINISH at
    // step 1, so many lines fall due at the same moment.
    std::string crowded = "[MAIN]\n";
    for (int i = 0; i < 120; ++i) crowded += "0 = SET, EVENT, \"E" + std::to_string(i) + "\"\n";
    crowded += "1 = FINISH\n";

    // Each pair is a seed's file name and its script text. Names a script opens, such as
    // "again.cut" and "next.cut", read back as the script under test in the fuzzer, because every
    // ".cut" name does. The scripts also reach what the fuzzer lacks: the unknown section MISSING,
    // the file "nowhere.spr", and sound and music lines. The oddities seed holds a comment, a key
    // outside any section, a lower-case section name, keys that are not numbers, negative or too
    // large, and commands joined with '|' or given too few or wrongly typed arguments.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"widgets.cut",
         "[MAIN]\n"
         "0 = START, SCRIPT, \"B1\"\n0 = START, SCRIPT, \"C1\"\n0 = START, SCRIPT, \"S1\"\n"
         "0 = SET, EVENT, \"STARTED\"\n0 = INPUTON\n"
         "[B1]\n0 = SET, BUTTON, \"box.spr\", \"BUTTON1\"\n0 = SET, POS, 20, 20, 0\n"
         "0 = SET, MOUSE, SCRIPT, \"ONB1\"\n0 = START, TEXT, \"GO\", -1, 4, 2\n"
         "[C1]\n0 = SET, CHECK, \"box.spr\", \"CHECK1\"\n0 = SET, POS, 40, 20, 1\n"
         "0 = START, TEXT, \"ON\", 255\n"
         "[S1]\n0 = SET, SLIDER, \"slider.spr\", \"SLIDER1\"\n0 = SET, POS, 10, 50, 2\n"
         "0 = SET, MOUSE, FILE, \"again.cut\"\n"
         "[ONB1]\n0 = SET, EVENT, \"CLICK1\"\n0 = KILLFOCUS\n1 = FINISH\n"},
        {"blends.cut",
         "[MAIN]\n"
         "0 = SET, SPRITE, \"anim.spr\", \"A\"\n0 = START, ANIM, \"blink\"\n"
         "0 = SET, ALPHA, 0\n0 = BLEND, ALPHA, 0\n32 = SET, ALPHA, 32\n"
         "0 = BLEND, POS, 0, 0, 0\n10 = BLEND, POS, 100, -7, 20\n20 = SET, POS, 5, 5, 5\n"
         "1 = BLEND, RELPOS, 10, 0, 0\n5 = SET, RELPOS, 20, 0, 0\n"
         "0 = BLEND, ZOOM, 1024\n4 = SET, ZOOM, 0\n"
         "0 = BLEND, ROTATE, 0\n2 = SET, ROTATE, 90\n"
         "0 = BLEND, PHASE, 3\n9 = SET, PHASE, -3\n"
         "3 = SET, AUTOZ, 1\n6 = END, ANIM\n7 = SET, COLOR, 5\n8 = BLEND, SPARKS, 1\n"},
        {"jumps.cut",
         "[MAIN]\n0 = START, SCRIPT, \"LOOP\"\n0 = START, SCRIPT, \"FAR\"\n0 = START, SCRIPT, \"HANG\"\n"
         "[LOOP]\n0 = SET, EVENT, \"A\"\n1 = SET, EVENT, \"B\"\n2 = GOTO, 0, 0\n"
         "[FAR]\n0 = SET, EVENT, \"F\"\n10 = GOTO, 0, 40\n20 = SET, EVENT, \"G\"\n"
         "[HANG]\n0 = SET, EVENT, \"H\"\n0 = GOTO, 0, 0\n"},
        {"sections.cut",
         "[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"B\"\n0 = START, SCRIPT, \"SELF\"\n"
         "0 = START, SCRIPT, \"C\"\n0 = START, SCRIPT, \"MISSING\"\n"
         "[A]\n0 = SET, SPRITE, \"box.spr\", \"A\"\n0 = SET, EVENT, \"A\"\n"
         "[B]\n0 = END, SCRIPT, \"a\"\n0 = END, SCRIPT, \"c\"\n0 = START, TEXT2, \"B\"\n2 = END, TEXT\n"
         "[SELF]\n0 = END, SCRIPT, \"self\"\n0 = SET, EVENT, \"never\"\n"
         "[C]\n0 = SET, SPRITE, \"nowhere.spr\", \"C\"\n0 = START, TEXT, \"C\"\n1 = FINISH\n"},
        {"files.cut",
         "[MAIN]\n0 = SET, SPRITE, \"box.spr\"\n3 = START, FILE, \"next.cut\"\n4 = SET, EVENT, \"never\"\n"
         "[QUIT]\n0 = END, FILE\n"
         "[SOUNDS]\n0 = START, SOUND, \"a.wav\"\n0 = START, MUSIC, \"a.xm\", 128\n1 = END, MUSIC\n"},
        {"oddities.cut",
         "; comment\n"
         "top = 1\n"
         "[main]\n"
         "x = SET, EVENT\n"
         "-5 = SET, POS, 1\n"
         "99999999999 = GOTO, 0, -99999999999\n"
         "0 = SET|START, BUTTON2, 7, \"name\"\n"
         "0 = SET, MOUSE, 7, \"x\"\n"
         "0 = START, TEXT, 12, \"#FFFFFF\"\n"
         "0 = INPUTOFF\n"
         "1 = 20, 20\n"},
        {"crowded.cut", crowded},
    };
    // The exit status is whatever WriteSeedFiles returns for the folder and the seeds.
    return WriteSeedFiles(argv[1], seeds);
}
