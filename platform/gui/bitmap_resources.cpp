/*
 * Keeps one bitmap lookup for the library, null until one is installed.
 */
#include "bitmap_resources.h"

namespace {
BitmapResourceLookup installedLookup = nullptr;
}

void setBitmapResourceLookup(BitmapResourceLookup lookup) { installedLookup = lookup; }
BitmapResourceLookup getBitmapResourceLookup() { return installedLookup; }
