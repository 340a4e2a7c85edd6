// Writes a piece of a cairo image surface as a 24-bit uncompressed BMP file, the form the editor's kit reads.
#pragma once

#include <string>

#include <cairo.h>

// Writes the `width` x `height` pixels of `surface` (CAIRO_FORMAT_RGB24 or ARGB32, opaque) whose top left corner is
// (`left`, `top`) to `path`, bottom row first and each row padded to four bytes; answers false when the piece
// leaves the surface or the file cannot be written.
bool writeBmp(const std::string& path, cairo_surface_t* surface, int left, int top, int width, int height);
