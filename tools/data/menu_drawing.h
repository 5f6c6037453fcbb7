// Drawing pieces the menu pages share: sprite files, panels, arrows, pills, header and bottom
// bands, and the page backdrop.
#pragma once

#include <string>

#include "tools/data/art.h"
#include "tools/data/data_files.h"
#include "tools/data/menus.h"

namespace data::menu {

// Pictures with see-through parts keep their alpha; full backgrounds are dithered to 16 bits.
void PutSprite(DataFiles& files, const std::string& name, const Canvas& c, int stripes, const std::string& flags,
               bool opaque = false);

// The baseline that centres text of the given size in a band.
double Baseline(double top, double height, double size);

void Panel(Canvas& c, double x, double y, double w, double h, double r, style::Colour fill, double fillAlpha,
           style::Colour edge, double edgeAlpha);

// A right-pointing triangle with its tip at (x, y).
void Arrow(Canvas& c, double x, double y, double size, bool left = false);

// A one-frame pill with a label and arrows, for going on or out; without a label the code
// writes the caption.
void Pill(DataFiles& files, const std::string& name, int w, int h, const std::string& label, style::Colour accent,
          bool arrowLeft, bool arrowRight);

// A tick box of side `box` at (x, y), empty or ticked.
void CheckBox(Canvas& c, double x, double y, double box, bool ticked);

// The header band with a title and a quieter subtitle.
void Header(Canvas& c, const Box& band, const std::string& title, const std::string& subtitle);

// The bar along the bottom that holds the page's buttons.
void BottomBar(Canvas& c, const Box& bar);

// Backdrop with a faint tube, as on the loading slides but quieter behind the widgets.
void PageBackdrop(Canvas& c, double vx, double vy, double tubeAlpha = 0.35);

}  // namespace data::menu
