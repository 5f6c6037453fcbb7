// The least data the game's start-up needs in the headless program folder: its three slides
// (loading in blue and green, exit in red) and the label font.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "tools/writers/bmp_writer.h"
#include "tools/play/build_variant.h"
#include "tools/writers/zip_writer.h"

namespace testing_support {

inline constexpr uint32_t kLoadingSlideColour = 0x0000FF;
inline constexpr uint32_t kSecondSlideColour = 0x00FF00;

// Writes bytes to a '/' separated path below the program folder, making its folders.
inline void WriteDataFile(const std::string& relative, const std::string& bytes) {
    const std::string base = host::headless::ProgramFolderPath();
    for (size_t i = relative.find('/'); i != std::string::npos; i = relative.find('/', i + 1))
        mkdir((base + relative.substr(0, i)).c_str(), 0755);
    zipwriter::WriteFile(base + relative, bytes);
}

inline void WriteSlide(const std::string& name, uint32_t rgb) {
    const data::Variant frame = play::BuildVariant();
    const std::vector<uint32_t> pixels(static_cast<size_t>(frame.width) * frame.height, rgb);
    WriteDataFile(name + ".bmp", bmpwriter::Rgb24(frame.width, frame.height, pixels));
    WriteDataFile(name + ".spr", "bmp = \"" + name + ".bmp\"\n");
}

// A font of white bars, one per character, over the magenta key colour.
inline void WriteBarFont(const std::string& name, const std::string& chars) {
    const int32_t n = static_cast<int32_t>(chars.size()), width = n * 3, height = 6;
    std::vector<uint32_t> px(static_cast<size_t>(width) * height, 0xFF00FF);
    for (int32_t g = 0; g < n; ++g)
        for (int32_t y = 1; y < height; ++y) px[static_cast<size_t>(y) * width + g * 3] = px[static_cast<size_t>(y) * width + g * 3 + 1] = 0xFFFFFF;
    WriteDataFile("fonts/" + name + ".bmp", bmpwriter::Rgb24(width, height, px));
    WriteDataFile("fonts/" + name + ".spr", "bmp = \"fonts/" + name + ".bmp\"\nDefFlags = TRANS_COLOR\n");
    WriteDataFile("fonts/" + name + ".txt", chars);
    WriteDataFile("fonts/" + name + ".fnt", "Chars = \"fonts/" + name + ".txt\"\nSprite = \"fonts/" + name + ".spr\"\nMode = MAGENTA\n");
}

inline void WriteStartUpData() {
    WriteSlide("title/loading1", kLoadingSlideColour);
    WriteSlide("load/load2", kSecondSlideColour);
    WriteSlide("title/exit", 0xFF0000);
    WriteBarFont("version", "V0123456789.Loadig");
    // The menu's fonts and a pilots page that shows nothing but runs: without its script the
    // menu cannot go on.
    WriteBarFont("arialbki11pt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $_.-<");
    WriteBarFont("arialbki9pt_a", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $_.-<");
    WriteDataFile("menu/login.cut", "[MAIN]\n0 = FINISH\n");
}

}  // namespace testing_support
