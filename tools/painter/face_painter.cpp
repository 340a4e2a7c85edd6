/*
 * Draws the plug-in's face with cairo, as a stack of layers that each cover part of the one
 * before, and separately the small dot that shows a knob's position. paintFace runs the layers
 * from the wood at the back to the tagline in front, taking positions from the layout tables, so
 * its order of calls is part of the picture. The helpers share nothing but the cairo context,
 * whose colour, line width and font stay set from one to the next, so each sets what it needs.
 * Caps and display plates are left without dot or value text.
 */
#include "face_painter.h"

#include <cmath>
#include <cstdint>

#include "face_artwork.h"
#include "paint_tools.h"
#include "random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 255 here, while cairo wants 0 to 1, so code that hands one of these
// straight to cairo divides by 255 first.
constexpr Rgb kWoodDark{38, 22, 13};
constexpr Rgb kWoodLight{74, 45, 26};
constexpr Rgb kOrangeTop{242, 142, 48};
constexpr Rgb kOrangeBottom{216, 104, 22};
constexpr Rgb kInk{58, 26, 6};
constexpr Rgb kTitleInk{20, 42, 104};
constexpr Rgb kCapLight{204, 232, 250};
constexpr Rgb kCapFace{172, 212, 240};
constexpr Rgb kCapEdge{96, 146, 190};
constexpr Rgb kCapLine{46, 82, 122};
constexpr Rgb kDotBlue{22, 40, 104};
constexpr Rgb kDisplayPaper{252, 238, 212};

// String s lies at kFirstString + s * kStringGap: 22 for the first and 22 + 11 * 16.5 = 203.5 for
// the last, which keeps them all on the bridges, which run from 12 to 212.
constexpr int kStrings = 12;
constexpr double kFirstString = 22.0;
constexpr double kStringGap = 16.5;

// Fills the current path with a gradient from one point to the other. The caller lays the path
// first; cairo_fill then clears it, so a shape that also needs an outline has to be laid again.
// Beyond the two points cairo fades to nothing, so they should span the whole shape along the
// gradient's direction.
void fillLinear(cairo_t* cr, double x0, double y0, const Rgb& from, double x1, double y1, const Rgb& to) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgb(gradient, 0, from.r / 255, from.g / 255, from.b / 255);
  cairo_pattern_add_color_stop_rgb(gradient, 1, to.r / 255, to.g / 255, to.b / 255);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// Dark walnut: a base tone with long wavering grain lines and a little shading towards the edges.
void paintWood(cairo_t* cr) {
  setColour(cr, kWoodDark);
  cairo_paint(cr);
  // A fixed seed repeats the same grain on each run. The numbers are drawn in sequence, so adding,
  // removing or moving a draw in the loop changes all the lines that follow.
  Random random(11);
  for (int i = 0; i < 140; ++i) {
    // Starting up to 5 units above or below the face lets some lines waver in from the edge, so
    // the grain does not thin out there.
    const double y0 = random.between(-5, kFaceHeight + 5);
    const double amplitude = random.between(0.5, 3.0);
    const double period = random.between(50, 200);
    const double phase = random.between(0, 2 * kPi);
    const bool light = random.uniform() < 0.5;
    setColour(cr, light ? kWoodLight : Rgb{16, 8, 4}, random.between(0.3, 0.85));
    cairo_set_line_width(cr, random.between(0.5, 2.4));
    // The step of 4 divides the face width of 320, so the last point falls exactly on the right
    // edge. A step that does not divide it would leave the lines short.
    for (int x = 0; x <= kFaceWidth; x += 4) {
      const double y = y0 + amplitude * std::sin(2 * kPi * x / period + phase);
      if (x == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  // Clear within 60 units of the middle, then darker outwards. A corner is about 196 units away,
  // which gives (196 - 60) / 170 = 0.8 of the way, or about 0.36 of black.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(160, 112, 60, 160, 112, 230);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.45);
  cairo_set_source(cr, vignette);
  cairo_paint(cr);
  cairo_pattern_destroy(vignette);
}

// Twelve steel strings across the backdrop over a bone bridge at each side, ending at tuning pins; the six
// lower-pitched ones are thicker and wound.
void paintStrings(cairo_t* cr) {
  // The bridges come before the strings so that the strings and their shadows lie across them.
  for (double bridgeX : {11.0, 303.0}) {
    auto bridge = [bridgeX](cairo_t* c) { roundedRectangle(c, bridgeX, 12, 6, 200, 2); };
    castShadow(cr, bridge, 2, 2, 3, 0.6);
    bridge(cr);
    fillLinear(cr, bridgeX, 0, Rgb{236, 226, 200}, bridgeX + 6, 0, Rgb{166, 150, 118});
  }
  for (int s = 0; s < kStrings; ++s) {
    const double y = kFirstString + s * kStringGap;
    const bool wound = s < 6;
    // Thickness falls in two runs: 2.2 down to 1.8 for strings 0 to 5, then 1.4 down to 1.15 for
    // strings 6 to 11. The jump between 1.8 and 1.4 marks the change from wound to plain.
    const double width = wound ? 2.2 - s * 0.08 : 1.4 - (s - 6) * 0.05;
    auto line = [y, width](cairo_t* c) { cairo_rectangle(c, 0, y - width / 2, kFaceWidth, width); };
    castShadow(cr, line, 0, 2.5, 2, 0.7);
    line(cr);
    fillLinear(cr, 0, y - width / 2, Rgb{236, 238, 240}, 0, y + width / 2, Rgb{110, 114, 120});
    if (wound) {
      // The winding shows as a fine row of glints along the string.
      cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
      // Marks one unit wide, one unit apart, on the upper half of the string only, where the light
      // falls. They gather in one path and are filled together.
      for (double x = 0; x < kFaceWidth; x += 2) cairo_rectangle(cr, x, y - width / 2, 1, width / 2);
      cairo_fill(cr);
    }
    // Drawn after the string, so each pin hides the string's end.
    for (double pinX : {5.0, 314.5}) {
      auto pin = [pinX, y](cairo_t* c) { cairo_arc(c, pinX, y, 2.6, 0, 2 * kPi); };
      castShadow(cr, pin, 1, 1.5, 1.5, 0.7);
      pin(cr);
      cairo_pattern_t* brass = cairo_pattern_create_radial(pinX - 1, y - 1, 0.3, pinX, y, 2.6);
      cairo_pattern_add_color_stop_rgb(brass, 0, 1.0, 0.94, 0.70);
      cairo_pattern_add_color_stop_rgb(brass, 1, 0.55, 0.40, 0.16);
      cairo_set_source(cr, brass);
      cairo_fill(cr);
      cairo_pattern_destroy(brass);
    }
  }
}

void boxShape(cairo_t* cr) { roundedRectangle(cr, kBox.left, kBox.top, kBox.width(), kBox.height(), 13); }

// Paints the box in layers: shadow, orange gradient, grain, lit inner edge, dark rim. The shape is
// laid afresh for each, because filling or stroking uses up the path.
void paintBox(cairo_t* cr) {
  castShadow(cr, boxShape, 3, 5, 8, 0.75);
  boxShape(cr);
  fillLinear(cr, 0, kBox.top, kOrangeTop, 0, kBox.bottom, kOrangeBottom);
  // A faint grain in the paint, so the box reads as a lacquered object rather than a flat colour: light and dark
  // specks of low opacity, premultiplied as cairo keeps them. One speck per pixel of the picture at its own size,
  // so the grain is as fine at every scale.
  cairo_surface_t* target = cairo_get_target(cr);
  // The target has to be an image surface, since cairo reports a width and height of 0 for other
  // kinds. The grain is made as large as the whole target so that it can be laid at device offset
  // 0, 0 and cut to the box by the fill.
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  cairo_surface_t* grain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(grain);
  const int stride = cairo_image_surface_get_stride(grain);
  Random random(3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double n = random.between(-1, 1);
      // The sign of n picks a light or a dark speck and its size the opacity, at most 0.05 or
      // 0.06. For n = 0.8 alpha is 0.04, and the pixel holds alpha 10, red 10, green 9 and blue 7.
      // No colour channel may exceed alpha in this format, which holds because each is at most 255
      // and is scaled and rounded the same way.
      const double alpha = n > 0 ? 0.05 * n : -0.06 * n;
      const Rgb speck = n > 0 ? Rgb{255, 230, 180} : Rgb{76, 26, 0};
      const auto premultiplied = [alpha](double channel) {
        return static_cast<std::uint32_t>(std::lround(channel * alpha));
      };
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          static_cast<std::uint32_t>(std::lround(255 * alpha)) << 24 | premultiplied(speck.r) << 16 |
          premultiplied(speck.g) << 8 | premultiplied(speck.b);
    }
  // Cairo has to be told that the pixels were written directly, before the surface is used as a
  // source.
  cairo_surface_mark_dirty(grain);
  boxShape(cr);
  setDeviceSource(cr, grain, 0, 0);
  cairo_fill(cr);
  cairo_surface_destroy(grain);
  // Lit from the upper left: a bright inner edge at the top fading out, a dark rim all round.
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.5);
  // With the half-unit shift this path runs one unit inside the box on every side, next to the
  // dark rim that is stroked on the box's own edge below.
  roundedRectangle(cr, kBox.left + 0.5, kBox.top + 0.5, kBox.width() - 2, kBox.height() - 2, 12.5);
  strokeShaded(cr, kBox.top, kBox.bottom,
               {{0, 1, 0.86, 0.62, 0.9}, {0.5, 1, 0.8, 0.5, 0.15}, {1, 0.4, 0.15, 0, 0.5}});
  cairo_restore(cr);
  boxShape(cr);
  cairo_set_source_rgba(cr, 0.25, 0.09, 0, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// `angle` turns the slot, in radians. The slot reaches 2.4 each way from the centre, so it stays
// inside the head's radius of 3.2.
void paintScrew(cairo_t* cr, double x, double y, double angle) {
  auto head = [x, y](cairo_t* c) { cairo_arc(c, x, y, 3.2, 0, 2 * kPi); };
  castShadow(cr, head, 1, 1.2, 1.5, 0.55);
  head(cr);
  cairo_pattern_t* metal = cairo_pattern_create_linear(x - 3, y - 3, x + 3, y + 3);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.93, 0.93, 0.9);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.45, 0.43, 0.4);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  cairo_set_source_rgba(cr, 0.2, 0.18, 0.16, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, x - 2.4 * std::cos(angle), y - 2.4 * std::sin(angle));
  cairo_line_to(cr, x + 2.4 * std::cos(angle), y + 2.4 * std::sin(angle));
  cairo_stroke(cr);
}

// Goes over the box, rim included, since the band is as wide as the box. The title is drawn twice,
// first in a pale tone one unit lower, so the dark letters seem pressed in.
void paintTitleBand(cairo_t* cr) {
  cairo_rectangle(cr, kTitleBand.left, kTitleBand.top, kTitleBand.width(), kTitleBand.height());
  fillLinear(cr, 0, kTitleBand.top, Rgb{196, 228, 248}, 0, kTitleBand.bottom, Rgb{156, 200, 232});
  setColour(cr, Rgb{236, 248, 255}, 0.9);
  cairo_rectangle(cr, kTitleBand.left, kTitleBand.top, kTitleBand.width(), 1);
  cairo_fill(cr);
  setColour(cr, Rgb{70, 110, 150}, 0.9);
  cairo_rectangle(cr, kTitleBand.left, kTitleBand.bottom - 1, kTitleBand.width(), 1);
  cairo_fill(cr);
  useFont(cr, Typeface::bold, 12.5);
  setColour(cr, Rgb{240, 250, 255}, 0.8);
  drawText(cr, "RESONANCE", kTitleBand.centreX(), kTitleBand.top + 13.5, Align::centre, 3.2);
  setColour(cr, kTitleInk);
  drawText(cr, "RESONANCE", kTitleBand.centreX(), kTitleBand.top + 12.5, Align::centre, 3.2);
}

// Scale marks on the box round a knob, from the lowest value at the lower left to the highest at the lower right.
void paintScale(cairo_t* cr, double cx, double cy, double inner, double outer, int marks) {
  setColour(cr, kInk, 0.75);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < marks; ++i) {
    // The marks sweep 270 degrees clockwise from 225. With 11 marks, i = 0 stands at 225, i = 5 at
    // 90, straight up, and i = 10 at -45. The sine is subtracted because y grows downwards.
    // `marks` must be at least 2, or the division is by zero, and odd for marks / 2 to be the true
    // middle.
    const double angle = (225.0 - 270.0 * i / (marks - 1)) * kPi / 180.0;
    const bool major = i == 0 || i == marks - 1 || i == marks / 2;
    const double from = major ? inner : inner + 0.8;
    cairo_set_line_width(cr, major ? 1.3 : 0.9);
    cairo_move_to(cr, cx + from * std::cos(angle), cy - from * std::sin(angle));
    cairo_line_to(cr, cx + outer * std::cos(angle), cy - outer * std::sin(angle));
    cairo_stroke(cr);
  }
  // Puts back cairo's default, or the strokes painted later would get round ends too.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A light-blue cap: a shaded skirt with a flat top face that the dot travels on, and a soft shadow thrown down
// and to the right.
void paintCap(cairo_t* cr, const FaceArea& knob, bool large) {
  const double cx = knob.centreX();
  const double cy = knob.centreY();
  // Both radii stay inside the knob's area: 21 against a half width of 22.5 for a large knob, 10.4
  // against 11 for a small one.
  const double radius = large ? 21.0 : 10.4;
  const double face = large ? 19.6 : 9.4;
  auto disc = [cx, cy, radius](cairo_t* c) { cairo_arc(c, cx, cy, radius, 0, 2 * kPi); };
  castShadow(cr, disc, large ? 2.5 : 1.6, large ? 3.5 : 2.2, large ? 5 : 3, 0.7);
  disc(cr);
  fillLinear(cr, cx - radius, cy - radius, kCapLight, cx + radius, cy + radius, kCapEdge);
  cairo_arc(cr, cx, cy, face, 0, 2 * kPi);
  // The highlight starts up and to the left of the centre. The outer circle is 1.3 times the face,
  // so the last colour lies past the face's edge and is never quite reached.
  cairo_pattern_t* top = cairo_pattern_create_radial(cx - face * 0.4, cy - face * 0.5, 0, cx, cy, face * 1.3);
  cairo_pattern_add_color_stop_rgb(top, 0, kCapLight.r / 255, kCapLight.g / 255, kCapLight.b / 255);
  cairo_pattern_add_color_stop_rgb(top, 0.55, kCapFace.r / 255, kCapFace.g / 255, kCapFace.b / 255);
  // The 255.0 matters: 150 / 255 in whole numbers would be 0.
  cairo_pattern_add_color_stop_rgb(top, 1, 150 / 255.0, 194 / 255.0, 228 / 255.0);
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
  // Half a unit in, so the one-unit outline ends exactly at the cap's radius.
  cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * kPi);
  setColour(cr, kCapLine, 0.85);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintLabel(cairo_t* cr, const char* label, double cx, double baseline) {
  useFont(cr, Typeface::bold, 7.2);
  setColour(cr, Rgb{255, 196, 130}, 0.55);
  drawText(cr, label, cx, baseline + 0.8, Align::centre, 0.55);
  setColour(cr, kInk);
  drawText(cr, label, cx, baseline, Align::centre, 0.55);
}

// A plain paper window set into the box, under each knob, for the value text.
void paintDisplayPlate(cairo_t* cr, const FaceArea& display, int width) {
  const double w = width;
  // Centred in the display whatever the width: for TRANSPOSE, 36 wide in a display from 135 to
  // 185, the paper runs from 142 to 178.
  const double x = display.centreX() - w / 2.0;
  const double y = display.top + 0.5;
  const double h = display.height() - 1;
  roundedRectangle(cr, x, y, w, h, 3);
  setColour(cr, kDisplayPaper);
  cairo_fill(cr);
  // Sunk into the box: shade along the top and left inside edge, light on the box below.
  cairo_save(cr);
  // The clip cuts off the part of the shading stroke that falls outside the paper. It has to be
  // lifted before the outline, which lies outside the paper.
  roundedRectangle(cr, x, y, w, h, 3);
  cairo_clip(cr);
  roundedRectangle(cr, x - 0.3, y - 0.3, w + 0.3, h + 0.3, 3);
  setColour(cr, Rgb{120, 70, 30}, 0.45);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_restore(cr);
  roundedRectangle(cr, x - 0.5, y - 0.5, w + 1, h + 1, 3.5);
  setColour(cr, Rgb{110, 48, 8}, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x + 2, y + h + 1);
  cairo_line_to(cr, x + w - 2, y + h + 1);
  setColour(cr, Rgb{255, 200, 140}, 0.6);
  cairo_stroke(cr);
}

// `dy` moves the key down, so the shadow, face and outline share one shape. The radius of 10 is
// half the height of 20, which makes the ends full half circles.
void keyShape(cairo_t* cr, double dy) {
  roundedRectangle(cr, kBypassKey.left + 4, kBypassKey.top + 3 + dy, kBypassKey.width() - 8, 20, 10);
}

// The bypass key in its pill-shaped well; pressed, it sits one pixel lower and throws no shadow.
void paintKey(cairo_t* cr, bool pressed) {
  roundedRectangle(cr, kBypassKey.left + 1.5, kBypassKey.top + 1, kBypassKey.width() - 3, 25, 12.5);
  fillLinear(cr, 0, kBypassKey.top + 1, Rgb{112, 46, 6}, 0, kBypassKey.top + 26, Rgb{168, 76, 14});
  roundedRectangle(cr, kBypassKey.left + 1.5, kBypassKey.top + 1, kBypassKey.width() - 3, 25, 12.5);
  setColour(cr, Rgb{255, 190, 120}, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const double dy = pressed ? 1.0 : 0.0;
  // castShadow calls its shape with the context alone, so the lambda supplies the missing dy, 0
  // because only the raised key gets here.
  if (!pressed) castShadow(cr, [](cairo_t* c) { keyShape(c, 0); }, 1.2, 2.0, 2.5, 0.75);
  keyShape(cr, dy);
  fillLinear(cr, 0, kBypassKey.top + 3 + dy, pressed ? Rgb{180, 214, 240} : Rgb{210, 236, 252}, 0,
             kBypassKey.top + 23 + dy, pressed ? Rgb{128, 176, 216} : Rgb{140, 188, 226});
  keyShape(cr, dy);
  setColour(cr, kCapLine, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  useFont(cr, Typeface::bold, 7.6);
  setColour(cr, Rgb{235, 247, 255}, 0.7);
  drawText(cr, "BYPASS", kBypassKey.centreX(), kBypassKey.top + 16.5 + dy, Align::centre, 0.9);
  setColour(cr, kTitleInk);
  drawText(cr, "BYPASS", kBypassKey.centreX(), kBypassKey.top + 15.8 + dy, Align::centre, 0.9);
}

// The bypass lamp: a lens in a dark ring, dark grey when unlit and bright red when lit.
void paintLed(cairo_t* cr, bool lit) {
  const double cx = kBypassLamp.centreX();
  const double cy = kBypassLamp.centreY();
  cairo_arc(cr, cx, cy, 4.7, 0, 2 * kPi);
  fillLinear(cr, cx - 4, cy - 4, Rgb{60, 36, 22}, cx + 4, cy + 4, Rgb{24, 14, 8});
  cairo_arc(cr, cx, cy, 3.3, 0, 2 * kPi);
  cairo_pattern_t* lens = cairo_pattern_create_radial(cx - 1, cy - 1, 0.2, cx, cy, 3.3);
  if (lit) {
    cairo_pattern_add_color_stop_rgb(lens, 0, 1.0, 0.82, 0.72);
    cairo_pattern_add_color_stop_rgb(lens, 0.45, 1.0, 0.16, 0.08);
    cairo_pattern_add_color_stop_rgb(lens, 1, 0.72, 0.02, 0.0);
  } else {
    cairo_pattern_add_color_stop_rgb(lens, 0, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgb(lens, 0.5, 0.27, 0.27, 0.27);
    cairo_pattern_add_color_stop_rgb(lens, 1, 0.15, 0.15, 0.15);
  }
  cairo_set_source(cr, lens);
  cairo_fill(cr);
  cairo_pattern_destroy(lens);
  cairo_arc(cr, cx - 1.2, cy - 1.3, 0.9, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.8 : 0.45);
  cairo_fill(cr);
}

}  // namespace

// `state` affects only the key and the lamp, so faces painted at the same scale for different
// states match everywhere else. The wood must come first, as it paints over the whole surface.
void paintFace(cairo_t* cr, const FaceState& state) {
  paintWood(cr);
  paintStrings(cr);
  paintBox(cr);
  // The slot angle comes from the screw's position, so it varies between screws yet repeats on
  // every run: at (41, 20) it is 0.6 + 0.533 + 0.42 = 1.553 radians, nearly upright.
  for (double x : {41.0, 279.0})
    for (double y : {20.0, 204.0}) paintScrew(cr, x, y, 0.6 + x * 0.013 + y * 0.021);
  paintTitleBand(cr);
  for (const KnobPlace& place : kKnobPlaces) {
    const double cx = place.knob.centreX();
    const double cy = place.knob.centreY();
    // The scale starts just outside the cap, at 23.3 round a radius of 21 or at 12 round 10.4, and
    // the label sits 2.5 above the scale's outer end.
    const double inner = place.large ? 23.3 : 12.0;
    const double outer = place.large ? 25.8 : 13.8;
    paintScale(cr, cx, cy, inner, outer, place.large ? 11 : 7);
    paintCap(cr, place.knob, place.large);
    paintLabel(cr, artworkOf(place.parameter).label, cx, cy - outer - 2.5);
    paintDisplayPlate(cr, place.display, artworkOf(place.parameter).plateWidth);
  }
  paintKey(cr, state.keyPressed);
  paintLed(cr, state.ledLit);
  // The tagline in the labels' ink and manner, pressed into the orange: bold enough to read at 1x, where a thin
  // italic in translucent ink merged with the ground.
  useFont(cr, Typeface::boldItalic, 7.5);
  setColour(cr, Rgb{255, 196, 130}, 0.5);
  drawText(cr, "twelve sympathetic strings", kBox.centreX(), 202.8, Align::centre, 0.3);
  setColour(cr, kInk);
  drawText(cr, "twelve sympathetic strings", kBox.centreX(), 202, Align::centre, 0.3);
}

// Paints the dot on a square of `size` pixels, already scaled: no scale is set here, and `percent`
// only adjusts the margin. The surface must hold four bytes a pixel and be at least `size` each
// way, as the last loop writes to it directly.
void paintDot(cairo_surface_t* surface, int size, int percent) {
  const double centre = size / 2.0;
  // The threshold falls between the small dot's size of 6 and the large one's 9. At 100 percent a
  // 9-pixel dot gets a radius of 4.5 - 0.55 = 3.95; at 200 percent an 18-pixel one gets 9 - 1.1 =
  // 7.9, twice that.
  const double radius = size / 2.0 - (size > scaledLength(7, percent) ? 0.55 : 0.35) * (percent / 100.0);
  // How much of each pixel the disc covers, kept apart so that untouched pixels can be made pure white.
  cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
  cairo_t* c = cairo_create(coverage);
  cairo_arc(c, centre, centre, radius, 0, 2 * kPi);
  cairo_fill(c);
  cairo_destroy(c);
  cairo_surface_flush(coverage);

  cairo_t* cr = cairo_create(surface);
  // The cap's own colour goes under the dot, so the partly covered pixels at its rim blend into
  // the cap.
  setColour(cr, kCapFace);
  cairo_paint(cr);
  // Must keep the same centre and radius as the disc in the coverage mask, or the white would cut
  // into the rim or leave cap colour round it.
  cairo_arc(cr, centre, centre, radius, 0, 2 * kPi);
  cairo_pattern_t* dot = cairo_pattern_create_radial(centre - radius * 0.35, centre - radius * 0.4, 0, centre, centre,
                                                     radius);
  cairo_pattern_add_color_stop_rgb(dot, 0, 60 / 255.0, 90 / 255.0, 170 / 255.0);
  cairo_pattern_add_color_stop_rgb(dot, 1, kDotBlue.r / 255, kDotBlue.g / 255, kDotBlue.b / 255);
  cairo_set_source(cr, dot);
  cairo_fill(cr);
  cairo_pattern_destroy(dot);
  cairo_destroy(cr);
  // Drawing has to be finished before the pixels are read or written directly.
  cairo_surface_flush(surface);

  const unsigned char* cover = cairo_image_surface_get_data(coverage);
  const int coverStride = cairo_image_surface_get_stride(coverage);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (cover[y * coverStride + x] == 0)
        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFFFFFFFFu;
  cairo_surface_mark_dirty(surface);
  cairo_surface_destroy(coverage);
}
