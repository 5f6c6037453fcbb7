// The variant a headless program was built for, and where its build wrote the data set. Kept out
// of the headers so the code that includes them is the same in both variants and compiled once.
#pragma once

#include "tools/data/data_files.h"

namespace play {

data::Variant BuildVariant();

// The folder the build wrote this variant's data set into, or null where it wrote none.
const char* BuiltDataDir();

}  // namespace play
