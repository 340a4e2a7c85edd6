#include "about_painter.h"

#include <cmath>
#include <cstdint>

#include "paint_tools.h"
#include "random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 260;
constexpr int kHeight = 204;
// The metal plate spans 22 to 238 across and 30 to 170 down. That leaves equal margins at the
// sides and 34 pixels of felt below for the closing hint.
constexpr double kPlateLeft = 22, kPlateTop = 30, kPlateWidth = 216, kPlateHeight = 140;
constexpr Rgb kEngraving{38, 40, 46};

// Dark felt: a noisy base with short stray fibres, lighter and darker.
// The noise has one grain per pixel of the plate at its own size, the fibres are drawn at the plate's scale.
void paintFelt(cairo_surface_t* surface, double scale) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  Random random(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double n = random.between(-7, 7);
      const auto channel = [n](double base) { return static_cast<std::uint32_t>(std::lround(base + n)); };
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          0xFF000000u | channel(40) << 16 | channel(44) << 8 | channel(50);
    }
  }
  cairo_surface_mark_dirty(surface);
  // The fibres lie where they lie on the plate at its first size: they take the numbers that follow its noise.
  Random fibres(7);
  for (int i = 0; i < kWidth * kHeight; ++i) fibres.uniform();
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_set_line_width(cr, 0.7);
  for (int i = 0; i < 900; ++i) {
    const double x = fibres.between(0, kWidth);
    const double y = fibres.between(0, kHeight);
    const double angle = fibres.between(0, kPi);
    const double length = fibres.between(1.5, 4.5);
    if (fibres.uniform() < 0.5) cairo_set_source_rgba(cr, 0.5, 0.53, 0.58, 0.18);
    else cairo_set_source_rgba(cr, 0.05, 0.05, 0.07, 0.3);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + length * std::cos(angle), y + length * std::sin(angle));
    cairo_stroke(cr);
  }
  // A darker rim, as if the felt wrapped round the edge of its board.
  cairo_pattern_t* rim = cairo_pattern_create_radial(kWidth / 2.0, kHeight / 2.0, 70, kWidth / 2.0, kHeight / 2.0, 170);
  cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.4);
  cairo_set_source(cr, rim);
  cairo_paint(cr);
  cairo_pattern_destroy(rim);
  cairo_destroy(cr);
}

void panelShape(cairo_t* cr) { roundedRectangle(cr, 0, 0, kWidth, kHeight, 13); }

// A round black rubber foot.
void paintFoot(cairo_t* cr, double x, double y) {
  // castShadow takes the shape as a function, not a path, so the same lambda outlines the foot for
  // the shadow and again for the fill.
  auto foot = [x, y](cairo_t* c) { cairo_arc(c, x, y, 8.5, 0, 2 * kPi); };
  castShadow(cr, foot, 1.5, 2.5, 4, 0.8);
  foot(cr);
  cairo_pattern_t* rubber = cairo_pattern_create_radial(x - 3, y - 3.5, 0.5, x, y, 8.5);
  cairo_pattern_add_color_stop_rgb(rubber, 0, 0.32, 0.32, 0.33);
  cairo_pattern_add_color_stop_rgb(rubber, 0.6, 0.07, 0.07, 0.08);
  cairo_pattern_add_color_stop_rgb(rubber, 1, 0.01, 0.01, 0.01);
  cairo_set_source(cr, rubber);
  cairo_fill(cr);
  cairo_pattern_destroy(rubber);
  cairo_arc(cr, x, y, 5.5, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

// Shared by the shadow, the base coat and the clip, so the three keep one outline.
void plateShape(cairo_t* cr) { roundedRectangle(cr, kPlateLeft, kPlateTop, kPlateWidth, kPlateHeight, 7); }

// Brushed metal: fine horizontal streaks of varying brightness under a broad diagonal sheen.
void paintPlate(cairo_t* cr) {
  castShadow(cr, plateShape, 2.5, 4, 7, 0.85);
  plateShape(cr);
  cairo_set_source_rgb(cr, 0.77, 0.78, 0.79);
  cairo_fill(cr);
  // The clip trims the streaks and the sheen to the rounded outline. The restore lifts it and also
  // brings back the earlier line width.
  cairo_save(cr);
  plateShape(cr);
  cairo_clip(cr);
  Random random(5);
  cairo_set_line_width(cr, 1);
  // One line for each pixel row, from 30.5 to 169.5. A 1 pixel line centred on a half coordinate
  // fills one row, where a whole coordinate would smear it over two.
  for (double y = kPlateTop + 0.5; y < kPlateTop + kPlateHeight; y += 1) {
    const double tone = random.between(-0.06, 0.06);
    cairo_set_source_rgba(cr, 0.77 + tone, 0.78 + tone, 0.79 + tone, 1);
    cairo_move_to(cr, kPlateLeft, y);
    cairo_line_to(cr, kPlateLeft + kPlateWidth, y);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 260; ++i) {
    // Snaps the streak to the centre of a row: 57.8 becomes 57.5.
    const double y = std::floor(random.between(kPlateTop, kPlateTop + kPlateHeight)) + 0.5;
    // Streaks may start up to 20 pixels left of the plate, so some run in from its edge; the clip
    // cuts off what lies outside.
    const double x = random.between(kPlateLeft - 20, kPlateLeft + kPlateWidth);
    const double length = random.between(10, 60);
    const bool light = random.uniform() < 0.5;
    // Keep to one random draw in an argument list: C++ leaves the order of evaluation open, so two
    // draws could swap values between compilers.
    cairo_set_source_rgba(cr, light ? 1 : 0.3, light ? 1 : 0.3, light ? 1 : 0.32, random.between(0.08, 0.22));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + length, y);
    cairo_stroke(cr);
  }
  cairo_pattern_t* sheen = cairo_pattern_create_linear(kPlateLeft, kPlateTop, kPlateLeft + kPlateWidth,
                                                        kPlateTop + kPlateHeight);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(sheen, 0.35, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(sheen, 0.55, 1, 1, 1, 0.2);
  cairo_pattern_add_color_stop_rgba(sheen, 0.8, 0, 0, 0, 0.08);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 0, 0, 0, 0.15);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);
  // Bevelled edge: light along the top, dark along the bottom.
  cairo_save(cr);
  // Inset by half a pixel on each side, with the radius cut from 7 to 6.5 so the corners stay
  // parallel to the plate's.
  roundedRectangle(cr, kPlateLeft + 0.5, kPlateTop + 0.5, kPlateWidth - 1, kPlateHeight - 1, 6.5);
  strokeShaded(cr, kPlateTop, kPlateTop + kPlateHeight, {{0, 1, 1, 1, 0.9}, {0.5, 1, 1, 1, 0.1}, {1, 0, 0, 0, 0.6}});
  cairo_restore(cr);
}

// The angle, in radians, turns only the slot; the shading stays lit from the upper left. The slot
// reaches 2.2 pixels each way, inside the head's radius of 3.
void paintPlateScrew(cairo_t* cr, double x, double y, double angle) {
  cairo_arc(cr, x, y, 3, 0, 2 * kPi);
  cairo_pattern_t* metal = cairo_pattern_create_radial(x - 1, y - 1, 0.3, x, y, 3);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.95, 0.95, 0.95);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.5, 0.5, 0.52);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  cairo_arc(cr, x, y, 3, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 0.8);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, x - 2.2 * std::cos(angle), y - 2.2 * std::sin(angle));
  cairo_line_to(cr, x + 2.2 * std::cos(angle), y + 2.2 * std::sin(angle));
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
}

// Engraved text: dark letters with a light edge below, as if cut into the metal.
void engrave(cairo_t* cr, const std::string& text, double baseline, Typeface typeface, double size, double spacing) {
  useFont(cr, typeface, size);
  const double centre = kPlateLeft + kPlateWidth / 2.0;
  // The light copy goes first and 0.8 lower, so the dark letters drawn over it leave only a thin
  // edge showing.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  drawText(cr, text, centre, baseline + 0.8, Align::centre, spacing);
  setColour(cr, kEngraving);
  drawText(cr, text, centre, baseline, Align::centre, spacing);
}

}  // namespace

void paintAboutPlate(cairo_t* cr, const std::string& version, cairo_surface_t* face, int left, int top) {
  // The felt panel takes the place and curved corners of the orange box; the face shows in the corners.
  setDeviceSource(cr, face, -left, -top);
  cairo_paint(cr);
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_matrix_t scale;
  cairo_get_matrix(cr, &scale);
  cairo_surface_t* felt = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(target),
                                                     cairo_image_surface_get_height(target));
  paintFelt(felt, scale.xx);
  panelShape(cr);
  setDeviceSource(cr, felt, 0, 0);
  cairo_fill(cr);
  cairo_surface_destroy(felt);
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.5);
  roundedRectangle(cr, 0, 0, kWidth - 1, kHeight - 1, 12.5);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (double x : {14.0, kWidth - 14.0})
    for (double y : {14.0, kHeight - 14.0}) paintFoot(cr, x, y);
  paintPlate(cr);
  paintPlateScrew(cr, kPlateLeft + 9, kPlateTop + 9, 0.4);
  paintPlateScrew(cr, kPlateLeft + kPlateWidth - 9, kPlateTop + 9, 1.3);
  paintPlateScrew(cr, kPlateLeft + 9, kPlateTop + kPlateHeight - 9, 2.2);
  paintPlateScrew(cr, kPlateLeft + kPlateWidth - 9, kPlateTop + kPlateHeight - 9, 0.9);

  engrave(cr, "Resonance", kPlateTop + 42, Typeface::bold, 26, 0.5);
  engrave(cr, "twelve sympathetic strings", kPlateTop + 60, Typeface::italic, 11, 0.0);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0.15, 0.16, 0.18, 0.6);
  cairo_move_to(cr, kPlateLeft + 50, kPlateTop + 72.5);
  cairo_line_to(cr, kPlateLeft + kPlateWidth - 50, kPlateTop + 72.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_move_to(cr, kPlateLeft + 50, kPlateTop + 73.5);
  cairo_line_to(cr, kPlateLeft + kPlateWidth - 50, kPlateTop + 73.5);
  cairo_stroke(cr);
  engrave(cr, "version " + version, kPlateTop + 88, Typeface::regular, 9.5, 0.0);
  engrave(cr, "made by the Resonance project", kPlateTop + 101, Typeface::regular, 9.5, 0.0);
  // The trademark line on a smooth inset of its own, where the brushed streaks do not cross the letters, in two
  // lines large enough to read and well clear of the screws.
  roundedRectangle(cr, kPlateLeft + 22, kPlateTop + 110, kPlateWidth - 44, 24, 3);
  cairo_set_source_rgb(cr, 0.84, 0.85, 0.86);
  cairo_fill(cr);
  roundedRectangle(cr, kPlateLeft + 22.5, kPlateTop + 110.5, kPlateWidth - 45, 23, 3);
  strokeShaded(cr, kPlateTop + 110, kPlateTop + 134, {{0, 0, 0, 0, 0.45}, {1, 1, 1, 1, 0.9}});
  engrave(cr, "VST is a trademark of", kPlateTop + 120, Typeface::regular, 8.5, 0.0);
  engrave(cr, "Steinberg Media Technologies GmbH", kPlateTop + 130.5, Typeface::regular, 8.5, 0.0);

  // Light on the dark felt, with a shadow under it, so it reads at 1x.
  useFont(cr, Typeface::bold, 8);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  drawText(cr, "click to close", kWidth / 2.0, kHeight - 13, Align::centre, 0.4);
  cairo_set_source_rgba(cr, 0.93, 0.94, 0.96, 1);
  drawText(cr, "click to close", kWidth / 2.0, kHeight - 14, Align::centre, 0.4);
}
