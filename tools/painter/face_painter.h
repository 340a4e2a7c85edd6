// The editor face in each state of its key and lamp, and the knob dots.
#pragma once

#include <cairo.h>

struct FaceState {
  bool keyPressed = false;
  bool ledLit = false;
};

// Paints the whole 320 x 225 face, at the scale `cr` is set to draw at (its target the face's size at that scale);
// the key and lamp frames are cut from faces painted in their other states, so
// everything around them matches the background to the pixel.
void paintFace(cairo_t* cr, const FaceState& state);

// Paints a `size` x `size` knob dot onto `surface`: a dark-blue disc whose edge is blended towards the cap's own
// colour, on pure white wherever the disc does not reach, since the kit leaves out only pure white. `size` is the
// dot's size in the pictures of the face at `percent`.
void paintDot(cairo_surface_t* surface, int size, int percent);
