/*
 * Runs the effect inside the test process and talks to it through its AEffect record, as a VST
 * host would. The effect's calls back arrive in one static callback, which finds its host through
 * the record's user field and notes automation and resize requests there. The accessors go round
 * the record, from the effect object to its editor, frame and offscreen window. The picture
 * helpers compare what that window shows with the embedded bitmaps, pixel by pixel.
 */
#include "editor_host.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include "bitmap_resources.h"
#include "embedded_bitmaps.h"
#include "resonance_editor.h"
#include "resonance_effect.h"

namespace editor_test {

namespace {

long processId() {
#if defined(_WIN32)
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

}  // namespace

EditorHost::EditorHost() {
  object = new ResonanceEffect(callback);
  record = object->getAeffect();
  record->user = this;
  // The process id keeps test programs running side by side apart, and the counter does so for
  // hosts within one process: process 4711 gets folders ending in 4711-0, 4711-1 and so on.
  static std::atomic<int> hosts{0};
  zoomSettingPath = (std::filesystem::temp_directory_path() /
                     ("resonance-editor-test-" + std::to_string(processId()) + "-" + std::to_string(hosts++)) /
                     "editor.conf")
                        .string();
  editor()->getView().setZoomSettingPath(zoomSettingPath);
}

// The effect is closed before its settings folder is removed. The error code keeps remove_all from
// throwing out of a destructor.
EditorHost::~EditorHost() {
  closeEffect();
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(zoomSettingPath).parent_path(), ignored);
}

VstIntPtr EditorHost::setScaleFactor(float factor) {
  return dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'), fourCharCode('A', 'e', 'C', 's'), nullptr,
                  factor);
}

std::pair<int, int> EditorHost::editorSize() {
  ERect* rect = nullptr;
  dispatch(effEditGetRect, 0, 0, &rect);
  return rect ? std::make_pair(rect->right - rect->left, rect->bottom - rect->top) : std::make_pair(0, 0);
}

// effClose ends the effect object too, so both pointers are cleared and a second call does
// nothing. The call goes straight to the dispatcher and is not counted in callsMade.
void EditorHost::closeEffect() {
  if (!record) return;
  record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  record = nullptr;
  object = nullptr;
}

VstIntPtr EditorHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  ++callsMade;
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

ResonanceEditor* EditorHost::editor() const { return static_cast<ResonanceEditor*>(object->getEditor()); }

CFrame* EditorHost::frame() const { return editor()->getFrame(); }

// Null while no frame is open, and also when the frame's window is not an offscreen one.
OffscreenWindow* EditorHost::window() const {
  CFrame* open = frame();
  return open ? dynamic_cast<OffscreenWindow*>(open->getWindow()) : nullptr;
}

// The editor must be open. A view of (131, 162, 193, 190) gives (162, 176).
CPoint EditorHost::centreOf(int index) const {
  const CRect& size = frame()->getView(index)->getViewSize();
  return CPoint((size.left + size.right) / 2, (size.top + size.bottom) / 2);
}

VstIntPtr VSTCALLBACK EditorHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* /*ptr*/, float opt) {
  // A call without an effect, or before user is set, has no host to record it and is answered 0,
  // even when it asks for the version.
  auto* host = effect ? static_cast<EditorHost*>(effect->user) : nullptr;
  if (!host) return 0;
  if (opcode == audioMasterAutomate) host->automation.push_back({index, opt});
  if (opcode == audioMasterSizeWindow) {
    // The width travels in index and the height in value.
    host->sizeRequests.emplace_back(index, static_cast<int>(value));
    return host->sizeAnswer;
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

Picture::Picture(std::int32_t resourceId) {
  // Set before the bitmap is made, so that a Picture can be built before any effect exists.
  setBitmapResourceLookup(lookupEmbeddedBitmap);
  bitmap = new CBitmap(resourceId);
}

// Right and bottom are exclusive. For an area (155, 135, 165, 145) and source (0, 10), window
// pixel (155, 135) is compared with picture pixel (0, 10), and the last, (164, 144), with (9, 19).
// An empty area matches, and why is written only on a mismatch.
bool windowShows(const OffscreenWindow& window, const CRect& area, const CBitmap& picture, const CPoint& source,
                 std::string* why) {
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    for (std::int32_t x = area.left; x < area.right; ++x) {
      const CPixel shown = window.getPixel(x, y);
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

// The pixel at (x, y) lands at (y - top) * width + (x - left).
std::vector<CPixel> windowPixels(const OffscreenWindow& window, const CRect& area) {
  std::vector<CPixel> pixels;
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x) pixels.push_back(window.getPixel(x, y));
  return pixels;
}

}  // namespace editor_test
