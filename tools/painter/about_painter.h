// The about plate, shown over the face when the title band is clicked.
#pragma once

#include <string>

#include <cairo.h>

// Paints the 260 x 204 about plate at the scale `cr` is set to draw at; `face` is the editor face at that scale,
// which the plate covers from (`left`, `top`) of the face's artwork and which shows round its curved corners.
void paintAboutPlate(cairo_t* cr, const std::string& version, cairo_surface_t* face, int left, int top);
