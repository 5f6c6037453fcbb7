/*
 * Reads a ship file's quoted values in a fixed order: name, an integer, four 16.16 stats, the
 * nose-down assist, then model, texture and depth for each of three levels, then three ratings.
 */
#include "game/ship_file.h"

#include "engine/core/quoted_value_reader.h"

bool ParseShipFile(const char* text, int32_t size, ShipFile& out) {
    namespace q = QuotedValueReader;
    int32_t pos = 0;
    // One shared cursor; the first missing value ends the parse, leaving out filled only up to it.
    if (!q::NextToken(text, size, pos, out.name) || !q::NextInt(text, size, pos, out.unused) ||
        !q::NextFixed(text, size, pos, out.topSpeed) || !q::NextFixed(text, size, pos, out.acceleration) ||
        !q::NextFixed(text, size, pos, out.turnSpeedFactor) || !q::NextFixed(text, size, pos, out.steeringRate) ||
        !q::NextInt(text, size, pos, out.noseDownAssist))
        return false;
    for (ShipFileLevel& level : out.levels) {
        if (!q::NextToken(text, size, pos, level.model) || !q::NextToken(text, size, pos, level.texture) ||
            !q::NextFixed(text, size, pos, level.depth))
            return false;
    }
    for (int32_t& rating : out.ratings)
        if (!q::NextInt(text, size, pos, rating)) return false;
    return true;
}
