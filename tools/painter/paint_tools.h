// The drawing helpers the painter's pictures share: colours, fonts, text, rounded shapes and soft shadows.
#pragma once

#include <functional>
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

// Darkens what lies under `shape`, moved by (`dx`, `dy`) and blurred over about `blur` pixels.
void castShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy, double blur,
                double opacity);
