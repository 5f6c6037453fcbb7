// menu\help.cut, menu\credits.cut and menu\win.cut of a variant, with their art.
#include "tools/data/content.h"

namespace data {

void AddInfoPages(DataFiles&, const Variant&) {}

}  // namespace data
