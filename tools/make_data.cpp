// Writes the sample data set for one build variant into a program folder: data.zip and the loose
// files beside it. The same variant always gives the same bytes.
//
//   make_data [--variant portrait|landscape] [--sheets DIR] <folder>
//
// --sheets also writes one contact sheet (PNG) per folder of the set, showing every image and
// sprite frame, for a person to look at the art.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/data/contact_sheet.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: make_data [--variant portrait|landscape] [--sheets DIR] <folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    data::Variant variant = data::PortraitVariant();
    std::string folder, sheets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--variant" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "landscape")
                variant = data::LandscapeVariant();
            else if (v != "portrait")
                return Usage();
        } else if (a == "--sheets" && i + 1 < argc) {
            sheets = argv[++i];
        } else if (!a.empty() && a[0] != '-' && folder.empty()) {
            folder = a;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) return Usage();
    try {
        const auto start = std::chrono::steady_clock::now();
        const data::DataFiles files = data::MakeDataSet(variant);
        std::string error;
        if (!data::WriteDataSet(files, folder, &error)) {
            std::fprintf(stderr, "make_data: %s\n", error.c_str());
            return 1;
        }
        if (!sheets.empty() && !data::WriteContactSheets(files, sheets, &error)) {
            std::fprintf(stderr, "make_data: %s\n", error.c_str());
            return 1;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("make_data: %zu files for the %s build into %s (%lld ms)\n", files.size(),
                    variant.landscape ? "landscape" : "portrait", folder.c_str(), static_cast<long long>(ms.count()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
