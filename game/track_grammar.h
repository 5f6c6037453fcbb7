// The order of the tokens that may stand before a piece in a track's piece string: the parser
// reads them in it and the data generator writes them in it.
#pragma once

// Each group at most once, in this order; a letter out of turn is read as a piece.
inline constexpr const char* kTrackTokenOrder[] = {"xyz", "P", "S", "GHIM", "$", "^"};
