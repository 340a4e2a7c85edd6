// The drawing helpers the painter's pictures share: colours, fonts, text, rounded shapes and soft shadows.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <cairo.h>

struct Rgb {
  double r, g, b;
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

// One colour stop of a shade: where it lies from 0 (top) to 1 (bottom), and its colour with its alpha.
struct ShadeStop {
  double offset, r, g, b, a;
};
// Strokes the current path one pixel wide with a shade that runs down from `top` to `bottom`: how the
// painter lights an edge, bright where it faces the light and dark where it turns away.
void strokeShaded(cairo_t* cr, double top, double bottom, std::initializer_list<ShadeStop> stops);

// Makes `surface`, whose pixels are those of the picture being painted (already at its scale), the source with its
// top left corner at (`x`, `y`) of the artwork: a texture made pixel by pixel at the picture's own size.
void setDeviceSource(cairo_t* cr, cairo_surface_t* surface, double x, double y);

// Darkens what lies under `shape`, moved by (`dx`, `dy`) and blurred over about `blur` pixels.
void castShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy, double blur,
                double opacity);
