/*
 * Gives the painter its fonts and drawing helpers on top of cairo and FreeType. The FreeType
 * library and the four font faces are shared state: loadFonts must succeed before useFont, which
 * sets the face and size that textWidth and drawText then measure and draw with. The other helpers
 * take positions in artwork units under the context's current scale, while castShadow does its
 * blurring on the picture's own pixels. releaseFonts comes last, once the contexts and surfaces
 * that used the fonts are gone.
 */
#include "paint_tools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

FT_Library library = nullptr;
// Indexed by the value of Typeface, so the file names in loadFonts must stay in the enum's order.
cairo_font_face_t* faces[4] = {nullptr, nullptr, nullptr, nullptr};
// Only its address matters, as the key under which a cairo face holds its FreeType face.
const cairo_user_data_key_t faceKey{};

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// One pass of a box filter of half-width `radius` along rows (`step` 1) or columns (`step` = stride).
void boxBlur(std::vector<double>& values, int count, int lines, int step, int lineStep, int radius) {
  // Each line is copied first, because the averages overwrite `values` while later sums still need
  // the unblurred neighbours.
  std::vector<double> line(static_cast<std::size_t>(count));
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < count; ++i)
      line[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(l * lineStep + i * step)];
    for (int i = 0; i < count; ++i) {
      double sum = 0.0;
      for (int k = -radius; k <= radius; ++k) {
        // Past an end the end value is repeated, so the divisor stays the same everywhere: 9, 0, 0
        // with radius 1 becomes 6, 3, 0.
        const int j = std::clamp(i + k, 0, count - 1);
        sum += line[static_cast<std::size_t>(j)];
      }
      values[static_cast<std::size_t>(l * lineStep + i * step)] = sum / (2 * radius + 1);
    }
  }
}

}  // namespace

bool loadFonts(const std::string& directory) {
  if (FT_Init_FreeType(&library) != 0) return false;
  const char* files[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                          "LiberationSans-BoldItalic.ttf"};
  for (int i = 0; i < 4; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, (directory + "/" + files[i]).c_str(), 0, &face) != 0) return false;
    faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the face after we let go of it, so the FreeType face goes only when cairo is done.
    cairo_font_face_set_user_data(faces[i], &faceKey, face, doneFace);
  }
  return true;
}

void releaseFonts() {
  for (cairo_font_face_t*& face : faces) {
    if (face) cairo_font_face_destroy(face);
    face = nullptr;
  }
  // Cairo's caches can still hold the faces after the loop above. Emptying them lets doneFace run
  // while the FreeType library is alive; closing the library first would free the faces under
  // cairo.
  cairo_debug_reset_static_data();
  if (library) FT_Done_FreeType(library);
  library = nullptr;
}

void useFont(cairo_t* cr, Typeface typeface, double size) {
  cairo_set_font_face(cr, faces[static_cast<int>(typeface)]);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Slight hinting keeps small capitals crisp on the pixel grid without distorting their shapes.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // With metrics hinting off, advances are not rounded to whole pixels, so text keeps its
  // proportions at each scale.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const std::string& text, double spacing) {
  if (spacing == 0.0) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
  }
  double width = 0.0;
  for (char c : text) {
    const char one[2] = {c, 0};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, one, &extents);
    width += extents.x_advance + spacing;
  }
  // The gap after the last character is not counted, so centred and right-aligned text is placed
  // by its visible letters.
  return text.empty() ? 0.0 : width - spacing;
}

double drawText(cairo_t* cr, const std::string& text, double x, double baseline, Align align, double spacing) {
  const double width = textWidth(cr, text, spacing);
  if (align == Align::centre) x -= width / 2.0;
  if (align == Align::right) x -= width;
  if (spacing == 0.0) {
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
    return width;
  }
  // Spaced capitals stand each on a whole pixel, so every letter is hinted alike and none looks set apart.
  for (char c : text) {
    const char one[2] = {c, 0};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, one, &extents);
    cairo_move_to(cr, std::round(x), baseline);
    cairo_show_text(cr, one);
    // The running position stays unrounded, so rounding errors do not add up: from 10.6 with steps
    // of 7.3 the letters stand at 11, 18 and 25.
    x += extents.x_advance + spacing;
  }
  return width;
}

void setColour(cairo_t* cr, const Rgb& colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, alpha);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  const double pi = 3.14159265358979323846;
  // Corners may not overlap: a radius of 10 on a 12 x 8 rectangle becomes 4.
  radius = std::min({radius, width / 2.0, height / 2.0});
  // Keeps cairo from drawing a line from an earlier current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -pi / 2, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, pi / 2);
  cairo_arc(cr, x + radius, y + height - radius, radius, pi / 2, pi);
  cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void castShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy, double blur,
                double opacity) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);

  // The shape's coverage, blurred by three box passes each way (close to a Gaussian), becomes the shadow's mask.
  // It is drawn at the picture's own scale, and the blur reaches as far on the picture at every size.
  cairo_matrix_t scale;
  cairo_get_matrix(cr, &scale);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* m = cairo_create(mask);
  cairo_set_matrix(m, &scale);
  cairo_translate(m, dx, dy);
  shape(m);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Measured before the fill, which clears the path. `shape` must therefore only lay down its path
  // and leave the filling to this function.
  cairo_fill_extents(m, &x1, &y1, &x2, &y2);
  cairo_user_to_device(m, &x1, &y1);
  cairo_user_to_device(m, &x2, &y2);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  cairo_surface_flush(mask);

  // Only the shape's moved extent, widened by the reach of the blur, can change.
  const int radius = std::max(0, static_cast<int>(std::lround(blur * scale.xx / 2.0)));
  // Each of the three passes spreads the coverage by `radius` pixels, and two more are spare. A
  // blur of 4 at 150 % gives radius 3 and a reach of 11.
  const int reach = 3 * radius + 2;
  const int left = std::clamp(static_cast<int>(std::floor(x1)) - reach, 0, width);
  const int top = std::clamp(static_cast<int>(std::floor(y1)) - reach, 0, height);
  const int right = std::clamp(static_cast<int>(std::ceil(x2)) + reach, 0, width);
  const int bottom = std::clamp(static_cast<int>(std::ceil(y2)) + reach, 0, height);
  const int w = right - left;
  const int h = bottom - top;
  // A shape far enough beyond an edge has both sides clamped to it: on a picture 320 wide, 329 and
  // 371 both become 320, leaving nothing to darken.
  if (w <= 0 || h <= 0) {
    cairo_surface_destroy(mask);
    return;
  }
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::vector<double> values(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) values[static_cast<std::size_t>(y * w + x)] = data[(top + y) * stride + left + x];
  for (int pass = 0; pass < 3 && radius > 0; ++pass) {
    // Rows have neighbours 1 apart and lines `w` apart; for the columns the two steps swap.
    boxBlur(values, w, h, 1, w, radius);
    boxBlur(values, h, w, w, 1, radius);
  }
  // Averages of values from 0 to 255 stay in that range, so the rounded results fit a byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      data[(top + y) * stride + left + x] =
          static_cast<unsigned char>(std::lround(values[static_cast<std::size_t>(y * w + x)]));
  cairo_surface_mark_dirty(mask);

  cairo_save(cr);
  // The mask is already in picture pixels, so the caller's scale must not apply to it again.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, opacity);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void strokeShaded(cairo_t* cr, double top, double bottom, std::initializer_list<ShadeStop> stops) {
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, bottom);
  for (const ShadeStop& stop : stops)
    cairo_pattern_add_color_stop_rgba(shade, stop.offset, stop.r, stop.g, stop.b, stop.a);
  cairo_set_source(cr, shade);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_pattern_destroy(shade);
}

void setDeviceSource(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  cairo_matrix_t scale;
  cairo_get_matrix(cr, &scale);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_matrix_t toPattern;
  // A pattern's matrix leads from artwork positions to surface pixels, and the shift applies
  // before the scale. At 150 % with `x` 20, position 22 reads surface pixel (22 - 20) * 1.5 = 3,
  // so surface and picture pixels match one to one.
  cairo_matrix_init_scale(&toPattern, scale.xx, scale.yy);
  cairo_matrix_translate(&toPattern, -x, -y);
  cairo_pattern_set_matrix(pattern, &toPattern);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}
