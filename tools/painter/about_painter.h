// The about plate, shown over the face when the title band is clicked.
#pragma once

#include <string>

#include <cairo.h>

// Paints the 260 x 204 about plate; `face` is the editor face, which the plate covers from (`left`, `top`) and
// which shows round its curved corners.
void paintAboutPlate(cairo_t* cr, const std::string& version, cairo_surface_t* face, int left, int top);
