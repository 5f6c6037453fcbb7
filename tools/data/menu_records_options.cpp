// menu\records.cut and menu\options.cut of a variant, with their art.
#include "tools/data/content.h"

namespace data {

void AddRecordsOptionsPages(DataFiles&, const Variant&) {}

}  // namespace data
