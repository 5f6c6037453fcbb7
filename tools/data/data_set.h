// Writing a made set into a program folder: data.zip with every file but the loose ones, which
// stand beside it. The same set gives the same bytes.
#pragma once

#include <string>

#include "tools/data/data_files.h"

namespace data {

// Member name in data.zip: the game's name with '/' separators.
std::string ArchiveName(const std::string& gameName);
// data.zip's bytes.
std::string PackArchive(const DataFiles& files);
// Writes data.zip and the loose files into folder; false with a message on failure.
bool WriteDataSet(const DataFiles& files, const std::string& folder, std::string* error);
// Copies a set written by WriteDataSet from one folder into another; false with a message.
bool CopyDataSet(const std::string& from, const std::string& to, std::string* error);
// The same with data.zip's bytes given (PackArchive(files)), for a set written many times.
bool WriteDataSet(const DataFiles& files, const std::string& archive, const std::string& folder, std::string* error);

}  // namespace data
