// The tracks of the sample data set and everything their tube sets load.
#pragma once

#include "tools/data/data_files.h"

namespace data {

void AddTrackData(DataFiles& files, const Variant& variant);

}  // namespace data
