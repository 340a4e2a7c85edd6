// The drawing helpers the painter's pictures share: fonts, text, rounded shapes, soft shadows and a repeatable
// random source for textures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <cairo.h>

struct Rgb {
  double r, g, b;
};

// The same numbers on every run, so that painting again gives the same files.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state(seed ? seed : 1u) {}
  double uniform();  // 0 <= u < 1
  double between(double low, double high) { return low + (high - low) * uniform(); }

 private:
  std::uint32_t state;
};

enum class Typeface { regular, bold, italic, boldItalic };

// Liberation Sans through cairo's FreeType support, loaded from `directory` once before painting.
bool loadFonts(const std::string& directory);
void releaseFonts();
void useFont(cairo_t* cr, Typeface typeface, double size);

enum class Align { left, centre, right };
// Draws `text` with its baseline at `baseline`, `spacing` extra pixels after each character; answers its width.
double drawText(cairo_t* cr, const std::string& text, double x, double baseline, Align align, double spacing = 0.0);
double textWidth(cairo_t* cr, const std::string& text, double spacing = 0.0);

void setColour(cairo_t* cr, const Rgb& colour, double alpha = 1.0);
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

// Darkens what lies under `shape`, moved by (`dx`, `dy`) and blurred over about `blur` pixels.
void castShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy, double blur,
                double opacity);
