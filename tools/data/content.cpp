/*
 * Builds a data set by running each content module in list order into its own file map and merging
 * the maps into one. A module not marked framed runs only for the first variant requested in the
 * process, and its files are then reused for every later variant. Two modules writing the same
 * file name throw an error.
 */
#include "tools/data/content.h"

#include "tools/data/menus.h"
#include "tools/data/tracks.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace data {

const std::vector<ContentModule>& ContentModules() {
    static const std::vector<ContentModule> modules = {
        {"tables", AddTables, false},
        {"sound list", AddSoundList, false},
        {"key map", AddKeyMap, false},
        {"fonts", AddFonts, false},
        {"slides", AddSlides, true},
        {"sound effects", AddSoundEffects, false},
        {"announcer", AddAnnouncer, false},
        {"music", AddMusic, false},
        {"tracks", AddTrackData, false},
        {"ships", AddShipData, false},
        {"race screen", AddRaceScreen, true},
        // Menus: page scripts, menu art, ui/layout_menu.ini, menu models.
        {"menus", AddMenus, true},
        {"menu pages", AddMenuPages, true},
        {"records and options pages", AddRecordsOptionsPages, true},
        {"help, credits and win pages", AddInfoPages, true},
    };
    return modules;
}

DataFiles MakeDataSet(const Variant& variant) {
    // Modules whose files do not depend on the frame run once per process.
    static std::mutex lock;
    static std::map<std::string, DataFiles> shared;
    DataFiles files;
    for (const ContentModule& module : ContentModules()) {
        DataFiles own;
        if (module.framed) {
            module.add(own, variant);
        } else {
            std::lock_guard<std::mutex> hold(lock);
            auto found = shared.find(module.name);
            if (found == shared.end()) {
                module.add(own, variant);
                // The cache keeps its own copy because own is moved from during the merge below.
                shared[module.name] = own;
            } else {
                own = found->second;
            }
        }
        for (auto& [name, bytes] : own)
            if (!files.emplace(name, std::move(bytes)).second)
                throw std::runtime_error(std::string(module.name) + " writes " + name + " a second time");
    }
    return files;
}

const std::vector<std::string>& LooseFileNames() {
    static const std::vector<std::string> names = {"QLkeymap.txt"};
    return names;
}

// An exact, case-sensitive match against the list.
bool IsLooseFile(const std::string& name) {
    for (const std::string& loose : LooseFileNames())
        if (name == loose) return true;
    return false;
}

}  // namespace data
