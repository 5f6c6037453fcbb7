/*
 * Writes a made set into a folder as data.zip plus the loose files, which `IsLooseFile` picks out
 * and which sit beside the archive. `PackArchive` orders members by their archive name, so the
 * same files always give the same archive bytes. Every file is written under a ".part" name first
 * and then renamed into place. `CopyDataSet` copies a written set, meaning the loose files and
 * data.zip, from one folder to another.
 */
#include "tools/data/data_set.h"

#include <filesystem>

#include "tools/data/content.h"
#include "tools/writers/zip_writer.h"

namespace data {

// Only backslashes change: "race\\setup.txt" becomes "race/setup.txt".
std::string ArchiveName(const std::string& gameName) {
    std::string name = gameName;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::string PackArchive(const DataFiles& files) {
    // Keyed by archive name, so two game names that differ only in their separators leave one
    // member, the later in files' order.
    std::map<std::string, const std::vector<uint8_t>*> sorted;
    for (const auto& [name, bytes] : files)
        if (!IsLooseFile(name)) sorted[ArchiveName(name)] = &bytes;
    std::vector<zipwriter::Member> members;
    for (const auto& [name, bytes] : sorted) {
        // Sounds barely shrink; storing them keeps making and reading the archive cheap.
        const bool sound = name.size() > 4 && (name.compare(name.size() - 4, 4, ".wav") == 0);
        // `!sound` is false only for ".wav" names, the members kept uncompressed.
        members.emplace_back(name, std::string(bytes->begin(), bytes->end()), !sound);
    }
    return zipwriter::BuildZip(members);
}

bool WriteDataSet(const DataFiles& files, const std::string& folder, std::string* error) {
    return WriteDataSet(files, PackArchive(files), folder, error);
}

// Loose files go first and data.zip last; the first failure returns, leaving files already written
// in place.
bool WriteDataSet(const DataFiles& files, const std::string& archive, const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto write = [&](const std::string& name, const std::string& bytes) {
        const fs::path path = fs::path(folder) / name;
        // Write beside and rename, so a running game never sees half a file.
        const fs::path temporary = path.string() + ".part";
        if (!zipwriter::WriteFile(temporary.string(), bytes)) {
            *error = "cannot write " + temporary.string();
            return false;
        }
        fs::rename(temporary, path, ec);
        if (ec) *error = "cannot write " + path.string() + ": " + ec.message();
        return !ec;
    };
    for (const auto& [name, bytes] : files) {
        if (!IsLooseFile(name)) continue;
        // Loose names can hold folders, so each one's parent is made first.
        fs::create_directories((fs::path(folder) / ArchiveName(name)).parent_path(), ec);
        if (!write(ArchiveName(name), std::string(bytes.begin(), bytes.end()))) return false;
    }
    return write("data.zip", archive);
}

bool CopyDataSet(const std::string& from, const std::string& to, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    // The copy takes these names from `LooseFileNames()` plus data.zip; the first missing or
    // failing copy stops it.
    std::vector<std::string> names = LooseFileNames();
    names.push_back("data.zip");
    for (const std::string& name : names) {
        fs::copy_file(fs::path(from) / name, fs::path(to) / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + (fs::path(from) / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace data
