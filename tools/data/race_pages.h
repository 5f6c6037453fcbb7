// Where the track and ship pages put their pieces, per frame shape.
#pragma once

#include "tools/data/data_files.h"

namespace data {

struct RacePageGeometry {
    int bandH;                          // the title row the pages leave open at the top
    int ringR;                          // the 3D view's ring round the drag centre (74, 136)
    int listX, listW, rowH, firstRow;   // the six buttons, each rowH - 2 high
    int textX, textY;                   // a name's place inside its button
    int logoX, logoW;                   // the ship page's team mark, from a button's left end
    int arrowsX, upY, downY;            // the free track page's scroll arrows
    int entryX, entryY, prizeX, prizeY;  // the career track page's fee and prize
    int slidersX, slidersY, sliderW;    // the ship page's three rating rows, 14 apart
    int rentX, rentY;                   // the career ship page's rent
    int buttonsY, backX, settingsX, nextX, ghostX;  // the round buttons
};

RacePageGeometry RacePageLayout(const Variant& v);

}  // namespace data
