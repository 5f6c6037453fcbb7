// Seeds for menu_page_fuzz: every page script of the sample data set, from the generator's menu
// modules, each on its page; the first and main pages' scripts cut short inside a section as well.
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"
#include "tools/data/content.h"

namespace {

// As menu_page_fuzz numbers its pages.
const char* const kScripts[] = {"login", "main", "freetrack", "careertrack", "freeship", "careership",
                                "credits", "options", "win", "freerace", "records", "help"};

std::string Slashed(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    data::DataFiles files;
    const data::Variant variant = data::PortraitVariant();
    for (const data::ContentModule& m : data::ContentModules()) {
        const std::string name = m.name;
        if (name == "menus" || name == "menu pages" || name == "records and options pages" || name == "help, credits and win pages")
            m.add(files, variant);
    }
    std::vector<std::pair<std::string, std::string>> seeds;
    for (size_t page = 0; page < sizeof kScripts / sizeof kScripts[0]; ++page) {
        std::string script;
        for (const auto& [name, bytes] : files)
            if (Slashed(name) == std::string("menu/") + kScripts[page] + ".cut") script.assign(bytes.begin(), bytes.end());
        if (script.empty()) continue;
        seeds.emplace_back(kScripts[page], std::string{static_cast<char>(page), 3} + script);
        if (page < 2) seeds.emplace_back(std::string(kScripts[page]) + "_cut", std::string{static_cast<char>(page), 9} + script.substr(0, script.size() / 2));
    }
    if (seeds.size() < 14) return 1;  // the set lost its pages: no corpus worth the name
    return WriteSeedFiles(argv[1], seeds);
}
