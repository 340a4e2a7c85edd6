#include "bitmap_resources.h"

#include <atomic>

namespace {
// One for the process: every editor installs it, and hosts build instances and open editors on several threads.
std::atomic<BitmapResourceLookup> installedLookup{nullptr};
}  // namespace

void setBitmapResourceLookup(BitmapResourceLookup lookup) { installedLookup.store(lookup, std::memory_order_release); }
BitmapResourceLookup getBitmapResourceLookup() { return installedLookup.load(std::memory_order_acquire); }
