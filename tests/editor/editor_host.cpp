/*
 * Runs the effect in process and drives it through its AEffect record, the way a host does. The
 * constructor leaves the host's address in the record's user field, where the static callback
 * finds it to log automation. Frame and window are looked up anew on each call, since the editor
 * may open or close in between. The pixel helpers check or copy what the offscreen window shows.
 */
#include "editor_host.h"

#include <sstream>

#include "bitmap_resources.h"
#include "embedded_bitmaps.h"
#include "resonance_editor.h"
#include "resonance_effect.h"

namespace editor_test {

EditorHost::EditorHost() {
  object = new ResonanceEffect(callback);
  record = object->getAeffect();
  // Until this is set the callback finds no host and answers 0, even to the version query.
  record->user = this;
}

EditorHost::~EditorHost() { closeEffect(); }

void EditorHost::closeEffect() {
  if (!record) return;
  record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  // effClose has destroyed the effect, so the pointers are dropped, not deleted; the null record
  // makes a second close do nothing.
  record = nullptr;
  object = nullptr;
}

VstIntPtr EditorHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  ++callsMade;
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

ResonanceEditor* EditorHost::editor() const { return static_cast<ResonanceEditor*>(object->getEditor()); }

CFrame* EditorHost::frame() const { return editor()->getFrame(); }

OffscreenWindow* EditorHost::window() const {
  CFrame* open = frame();
  return open ? dynamic_cast<OffscreenWindow*>(open->getWindow()) : nullptr;
}

CPoint EditorHost::centreOf(int index) const {
  // Halves round down: the decay knob (50, 71, 95, 116) gives (72, 93).
  const CRect& size = frame()->getView(index)->getViewSize();
  return CPoint((size.left + size.right) / 2, (size.top + size.bottom) / 2);
}

VstIntPtr VSTCALLBACK EditorHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                                           void* /*ptr*/, float opt) {
  auto* host = effect ? static_cast<EditorHost*>(effect->user) : nullptr;
  if (!host) return 0;
  if (opcode == audioMasterAutomate) host->automation.push_back({index, opt});
  return opcode == audioMasterVersion ? 2400 : 0;
}

Picture::Picture(std::int32_t resourceId) {
  setBitmapResourceLookup(lookupEmbeddedBitmap);
  bitmap = new CBitmap(resourceId);
}

bool windowShows(const OffscreenWindow& window, const CRect& area, const CBitmap& picture, const CPoint& source,
                 std::string* why) {
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    for (std::int32_t x = area.left; x < area.right; ++x) {
      const CPixel shown = window.getPixel(x, y);
      // With source (0, 28), window pixel (131, 162) of the bypass key is compared with picture
      // pixel (0, 28), its pressed image.
      const CPixel wanted = picture.getPixel(source.h + x - area.left, source.v + y - area.top);
      if (shown != wanted) {
        if (why) {
          std::ostringstream text;
          text << "at (" << x << ", " << y << ") the window shows " << std::hex << shown << ", the picture "
               << wanted;
          *why = text.str();
        }
        return false;
      }
    }
  }
  return true;
}

std::vector<CPixel> windowPixels(const OffscreenWindow& window, const CRect& area) {
  std::vector<CPixel> pixels;
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x) pixels.push_back(window.getPixel(x, y));
  return pixels;
}

}  // namespace editor_test
