/*
 * Turns the build's macros into the variant and data folder, so only this file differs between
 * builds.
 */
#include "tools/play/build_variant.h"

namespace play {

data::Variant BuildVariant() { return VORN_LANDSCAPE ? data::LandscapeVariant() : data::PortraitVariant(); }

const char* BuiltDataDir() {
#ifdef VORN_BUILT_DATA_DIR
    return VORN_BUILT_DATA_DIR;
#else
    // A null folder makes InstallDataSet generate the set rather than copy it.
    return nullptr;
#endif
}

}  // namespace play
