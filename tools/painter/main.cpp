// Paints the editor's six bitmaps into a folder (the repository's resources/), at 100 % and in the larger sets
// (150 % and 200 %, from the same artwork), and on request pictures for a
// person to check them by: the face with every control's rectangle outlined, the face as the editor shows it in
// both bypass states, and the about plate over the face.
// Usage: resonance_painter OUT_DIR [--review DIR]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "about_painter.h"
#include "bmp_writer.h"
#include "face_artwork.h"
#include "face_painter.h"
#include "paint_tools.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// RGB24 keeps each pixel in 32 bits with the top byte unused, which drawKeyed relies on. A new
// surface starts out black, and the caller must destroy it.
cairo_surface_t* newSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
}

cairo_surface_t* paintedFace(const FaceState& state, int percent) {
  cairo_surface_t* surface = newSurface(scaledLength(kFaceWidth, percent), scaledLength(kFaceHeight, percent));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, percent / 100.0, percent / 100.0);
  paintFace(cr, state);
  cairo_destroy(cr);
  return surface;
}

// Copies `area` of `from` into `to` with its top left corner at (x, y).
void copyArea(cairo_surface_t* from, const FaceArea& area, cairo_surface_t* to, int x, int y) {
  // SOURCE replaces the target's pixels instead of blending over them. The whole of `from` is
  // shifted so that the area's corner falls on (x, y), and the rectangle then limits the copy to
  // the area's size. An area starting at (30, 40) copied to (0, 10) shifts the source by (-30,
  // -30).
  cairo_t* cr = cairo_create(to);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, from, x - area.left, y - area.top);
  cairo_rectangle(cr, x, y, area.width(), area.height());
  cairo_fill(cr);
  cairo_destroy(cr);
}

// Two frames of `area` stacked: from `upper` above, from `lower` below.
cairo_surface_t* twoFrames(cairo_surface_t* upper, cairo_surface_t* lower, const FaceArea& area) {
  cairo_surface_t* frames = newSurface(area.width(), 2 * area.height());
  copyArea(upper, area, frames, 0, 0);
  copyArea(lower, area, frames, 0, area.height());
  return frames;
}

// The pictures at 100 % are the library's BMP files; the larger sets are PNG files of their own, NAME_PERCENT.png,
// which keep the library small.
bool save(const std::string& folder, const char* name, int percent, cairo_surface_t* surface) {
  const std::string path = folder + "/" + name + (percent == 100 ? ".bmp" : "_" + std::to_string(percent) + ".png");
  const bool ok = percent == 100 ? writeBmp(path, surface, 0, 0, cairo_image_surface_get_width(surface),
                                            cairo_image_surface_get_height(surface))
                                 : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "resonance_painter: cannot write %s\n", path.c_str());
  return ok;
}

// Draws `picture` at (x, y) leaving out its pure white pixels, as the kit draws the knob dots.
void drawKeyed(cairo_surface_t* target, cairo_surface_t* picture, int x, int y) {
  // Cairo must finish pending drawing before the pixels are touched directly, and must be told
  // afterwards that they changed. The loops do no clipping, so the picture has to lie wholly
  // inside the target.
  cairo_surface_flush(target);
  cairo_surface_flush(picture);
  unsigned char* to = cairo_image_surface_get_data(target);
  const int toStride = cairo_image_surface_get_stride(target);
  const unsigned char* from = cairo_image_surface_get_data(picture);
  const int fromStride = cairo_image_surface_get_stride(picture);
  for (int py = 0; py < cairo_image_surface_get_height(picture); ++py)
    for (int px = 0; px < cairo_image_surface_get_width(picture); ++px) {
      // Strides count bytes, so the row offset is added to the byte pointer before the cast to
      // whole pixels.
      const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(from + py * fromStride)[px];
      // The mask drops the unused top byte, whose content is undefined. The match is exact:
      // 0xFFFFFE is still drawn.
      if ((pixel & 0xFFFFFFu) == 0xFFFFFFu) continue;
      reinterpret_cast<std::uint32_t*>(to + (y + py) * toStride)[x + px] = pixel;
    }
  cairo_surface_mark_dirty(target);
}

// Where the kit centres a knob's dot for `value`: on a circle round the knob's centre, 270 degrees clockwise from
// the lower left.
void dotCorner(const FaceArea& knob, int dotSize, double value, int* x, int* y) {
  // The inset is half the dot, rounded up, plus 2: sizes 5 and 6 both give 5. Value 0 points to
  // 225 degrees, 0.5 straight up at 90, and 1 to -45, the lower right.
  const double radius = knob.width() / 2.0;
  const int inset = static_cast<int>(dotSize / 2.0 + 2.5);
  const double alpha = (225.0 - value * 270.0) * kPi / 180.0;
  const double cx = radius + std::cos(alpha) * (radius - inset);
  // The sine is subtracted because y grows downwards. The centre is then rounded to a whole pixel
  // and moved back by half the dot to give its corner. For a 40 x 40 knob, a dot of 6 and value
  // 0.5, the centre is (20, 5) and the corner (17, 2) from the knob's own corner.
  const double cy = knob.height() / 2.0 - std::sin(alpha) * (radius - inset);
  *x = knob.left + static_cast<int>(std::floor(cx + 0.5)) - dotSize / 2;
  *y = knob.top + static_cast<int>(std::floor(cy + 0.5)) - dotSize / 2;
}

// Plain handles with no destructor: main creates the surfaces and destroys them. `led` and
// `bypass` hold two stacked frames, the resting state above and the lit or pressed one below.
struct Pictures {
  cairo_surface_t* face;
  cairo_surface_t* largeDot;
  cairo_surface_t* smallDot;
  cairo_surface_t* led;
  cairo_surface_t* bypass;
  cairo_surface_t* about;
};

// The face as the editor draws it: dots, value texts, and the key and lamp frames for the bypass state.
void paintEditor(cairo_t* cr, const Pictures& pictures, bool bypassed, int top) {
  // The view is built on a surface of its own because drawKeyed writes pixels directly and would
  // ignore any offset set on `cr`. The finished view is then placed at `top` in one step.
  cairo_surface_t* view = newSurface(kFaceWidth, kFaceHeight);
  copyArea(pictures.face, FaceArea{0, 0, kFaceWidth, kFaceHeight}, view, 0, 0);
  cairo_t* v = cairo_create(view);
  useFont(v, Typeface::regular, 9);
  for (const KnobPlace& place : kKnobPlaces) {
    int x = 0;
    int y = 0;
    const int size = place.large ? kLargeDotSize : kSmallDotSize;
    dotCorner(place.knob, size, artworkOf(place.parameter).previewValue, &x, &y);
    drawKeyed(view, place.large ? pictures.largeDot : pictures.smallDot, x, y);
    // Half the difference between ascent and descent, added to the display's centre, centres the
    // line of text vertically. With ascent 8, descent 2 and centre 100 the baseline is 103, so the
    // line spans 95 to 105.
    cairo_font_extents_t font;
    cairo_font_extents(v, &font);
    cairo_set_source_rgb(v, 0, 0, 0);
    drawText(v, artworkOf(place.parameter).previewText, place.display.centreX(),
             std::floor(place.display.centreY() + (font.ascent - font.descent) / 2.0), Align::centre);
  }
  cairo_destroy(v);
  // Without bypass nothing needs copying, since the face already shows the key up and the lamp
  // dark.
  if (bypassed) {
    // The area runs from one key height down to two, which selects the lower, pressed frame. The
    // lamp below works alike.
    copyArea(pictures.bypass, FaceArea{0, kBypassKey.height(), kBypassKey.width(), 2 * kBypassKey.height()}, view,
             kBypassKey.left, kBypassKey.top);
    copyArea(pictures.led, FaceArea{0, kBypassLamp.height(), kBypassLamp.width(), 2 * kBypassLamp.height()}, view,
             kBypassLamp.left, kBypassLamp.top);
  }
  cairo_set_source_surface(cr, view, 0, top);
  cairo_paint(cr);
  cairo_surface_destroy(view);
}

// The half-pixel inset centres the line on whole pixels, so it stays sharp and inside the area. An
// area from 10 to 20 is stroked over pixels 10 and 19.
void outline(cairo_t* cr, const FaceArea& area, double r, double g, double b) {
  cairo_rectangle(cr, area.left + 0.5, area.top + 0.5, area.width() - 1, area.height() - 1);
  cairo_set_source_rgba(cr, r, g, b, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

bool writeReview(const std::string& folder, const Pictures& pictures) {
  bool ok = true;
  // Every rectangle of the layout over the face: knobs cyan, displays green, key and lamp magenta, about trigger
  // yellow, with the circle each dot's centre travels on.
  cairo_surface_t* layout = newSurface(kFaceWidth, kFaceHeight);
  copyArea(pictures.face, FaceArea{0, 0, kFaceWidth, kFaceHeight}, layout, 0, 0);
  cairo_t* cr = cairo_create(layout);
  for (const KnobPlace& place : kKnobPlaces) {
    outline(cr, place.knob, 0, 1, 1);
    outline(cr, place.display, 0, 1, 0);
    const int size = place.large ? kLargeDotSize : kSmallDotSize;
    // This must stay the same truncated inset as in dotCorner, or the circle would no longer show
    // the path of the dots.
    const double inset = static_cast<int>(size / 2.0 + 2.5);
    // The stroke in `outline` has emptied the path, so no line joins the rectangle to the arc.
    cairo_arc(cr, place.knob.centreX(), place.knob.centreY(), place.knob.width() / 2.0 - inset, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.6);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
  }
  outline(cr, kBypassKey, 1, 0, 1);
  outline(cr, kBypassLamp, 1, 0, 1);
  outline(cr, insideFace(kAboutTrigger), 1, 1, 0);
  cairo_destroy(cr);
  // The write stands before `&& ok`, so it runs even after an earlier failure, and that failure is
  // still remembered.
  ok = cairo_surface_write_to_png(layout, (folder + "/layout.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
  cairo_surface_destroy(layout);

  // Double height: the normal state goes above and the bypassed one below, starting at
  // kFaceHeight.
  cairo_surface_t* editor = newSurface(kFaceWidth, 2 * kFaceHeight);
  cr = cairo_create(editor);
  paintEditor(cr, pictures, false, 0);
  paintEditor(cr, pictures, true, kFaceHeight);
  cairo_destroy(cr);
  ok = cairo_surface_write_to_png(editor, (folder + "/editor.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
  cairo_surface_destroy(editor);

  cairo_surface_t* about = newSurface(kFaceWidth, kFaceHeight);
  cr = cairo_create(about);
  paintEditor(cr, pictures, false, 0);
  cairo_set_source_surface(cr, pictures.about, kAboutPlate.left, kAboutPlate.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  ok = cairo_surface_write_to_png(about, (folder + "/about.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
  cairo_surface_destroy(about);
  if (!ok) std::fprintf(stderr, "resonance_painter: cannot write the review pictures into %s\n", folder.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string review;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--review" && i + 1 < argc) {
      review = argv[++i];
    } else if (out.empty() && !arg.empty() && arg[0] != '-') {
      out = arg;
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: resonance_painter OUT_DIR [--review DIR]\n");
    return 2;
  }
  if (!loadFonts(RESONANCE_FONT_DIR)) {
    std::fprintf(stderr, "resonance_painter: cannot load Liberation Sans from %s\n", RESONANCE_FONT_DIR);
    return 1;
  }

  bool ok = true;
  for (int percent : kPaintedScales) {
    cairo_surface_t* face = paintedFace(FaceState{}, percent);
    cairo_surface_t* faceLit = paintedFace(FaceState{false, true}, percent);
    cairo_surface_t* facePressed = paintedFace(FaceState{true, false}, percent);
    const int largeDot = scaledLength(kLargeDotSize, percent);
    const int smallDot = scaledLength(kSmallDotSize, percent);
    const FaceArea plate = scaledArea(kAboutPlate, percent);
    Pictures pictures{face,
                      newSurface(largeDot, largeDot),
                      newSurface(smallDot, smallDot),
                      twoFrames(face, faceLit, scaledArea(kBypassLamp, percent)),
                      twoFrames(face, facePressed, scaledArea(kBypassKey, percent)),
                      newSurface(plate.width(), plate.height())};
    paintDot(pictures.largeDot, largeDot, percent);
    paintDot(pictures.smallDot, smallDot, percent);
    cairo_t* cr = cairo_create(pictures.about);
    cairo_scale(cr, percent / 100.0, percent / 100.0);
    paintAboutPlate(cr, RESONANCE_VERSION, face, kAboutPlate.left, kAboutPlate.top);
    cairo_destroy(cr);

    ok = save(out, "background", percent, pictures.face) && ok;
    ok = save(out, "large_dot", percent, pictures.largeDot) && ok;
    ok = save(out, "small_dot", percent, pictures.smallDot) && ok;
    ok = save(out, "led", percent, pictures.led) && ok;
    ok = save(out, "bypass", percent, pictures.bypass) && ok;
    ok = save(out, "about", percent, pictures.about) && ok;
    if (percent == 100 && !review.empty()) ok = writeReview(review, pictures) && ok;

    for (cairo_surface_t* surface : {faceLit, facePressed, pictures.face, pictures.largeDot, pictures.smallDot,
                                     pictures.led, pictures.bypass, pictures.about})
      cairo_surface_destroy(surface);
  }
  releaseFonts();
  return ok ? 0 : 1;
}
