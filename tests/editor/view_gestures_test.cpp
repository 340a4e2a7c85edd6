// The face with no plug-in format around it tells its controller where each gesture begins and ends: every change
// of a drag, a wheel turn, a Ctrl-click or a press of the key falls between one begin and one end for that
// parameter, and a window closed in the middle of a drag still ends it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buttons.h"
#include "editor_host.h"
#include "frame.h"
#include "parameter_controller.h"
#include "resonance_view.h"
#include "window_offscreen.h"

using namespace editor_test;

namespace {

// A controller that keeps the values and writes down what the face tells it, in order: "begin 2", "set 2",
// "end 2".
class RecordingController : public ParameterController {
 public:
  float parameterValue(std::int32_t index) override { return isNamedParameter(index) ? values[index] : 0.0f; }
  void changeParameter(std::int32_t index, float value) override {
    values[index] = value;
    heard.push_back("set " + std::to_string(index));
  }
  void beginGesture(std::int32_t index) override { heard.push_back("begin " + std::to_string(index)); }
  void endGesture(std::int32_t index) override { heard.push_back("end " + std::to_string(index)); }

  float values[kNumNamedParams] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f};
  std::vector<std::string> heard;
};

CPoint centre(const CFrame& frame, int view) {
  const CRect& size = frame.getView(view)->getViewSize();
  return CPoint((size.left + size.right) / 2, (size.top + size.bottom) / 2);
}

OffscreenWindow& windowOf(ResonanceView& view) { return *dynamic_cast<OffscreenWindow*>(view.getFrame()->getWindow()); }

}  // namespace

TEST(ViewGestures, EachGestureIsOneBeginAndOneEndAroundItsChanges) {
  struct Case {
    const char* what;
    std::function<void(ResonanceView&)> gesture;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a drag",
       [](ResonanceView& v) {
         const CPoint start = centre(*v.getFrame(), kDecayKnobView);
         windowOf(v).mouseDown(start, kLButton);
         windowOf(v).mouseMove(CPoint(start.h + 10, start.v), kLButton);
         windowOf(v).mouseMove(CPoint(start.h + 20, start.v), kLButton);
         windowOf(v).mouseUp(CPoint(start.h + 20, start.v), 0);
       },
       {"begin 2", "set 2", "set 2", "end 2"}},
      {"a press and release without a move",
       [](ResonanceView& v) { windowOf(v).click(centre(*v.getFrame(), kDampKnobView), kLButton); },
       {"begin 3", "end 3"}},
      {"a wheel turn",
       [](ResonanceView& v) { windowOf(v).wheel(centre(*v.getFrame(), kMixKnobView), 1.0f, 0); },
       {"begin 1", "set 1", "end 1"}},
      {"a Ctrl-click",
       [](ResonanceView& v) { windowOf(v).click(centre(*v.getFrame(), kDetuneKnobView), kLButton | kControl); },
       {"begin 6", "set 6", "end 6"}},
      {"the key",
       [](ResonanceView& v) { windowOf(v).click(CPoint(kBypassKeyRect.left + 30, kBypassKeyRect.top + 14), kLButton); },
       {"begin 7", "set 7", "end 7"}},
      {"the window closed in the middle of a drag",
       [](ResonanceView& v) {
         const CPoint start = centre(*v.getFrame(), kTuneKnobView);
         windowOf(v).mouseDown(start, kLButton);
         windowOf(v).mouseMove(CPoint(start.h, start.v - 10), kLButton);
         v.close();
       },
       {"begin 5", "set 5", "end 5"}},
      {"the about plate, which edits nothing",
       [](ResonanceView& v) { windowOf(v).click(CPoint(300, 40), kLButton); },
       {}},
  };
  for (const Case& c : cases) {
    RecordingController controller;
    ResonanceView view(controller);
    view.open(nullptr);
    view.idle();
    c.gesture(view);
    EXPECT_EQ(controller.heard, c.heard) << c.what;
  }
}

// Open offscreen, the face has its size and no native window, and is alive until closed.
TEST(ViewGestures, TheViewOpensAndClosesWithNoFormatAroundIt) {
  RecordingController controller;
  ResonanceView view(controller);
  EXPECT_EQ(view.width(), 320);
  EXPECT_EQ(view.height(), 225);
  EXPECT_FALSE(view.isOpen());
  EXPECT_FALSE(view.isAlive());
  view.open(nullptr);
  EXPECT_TRUE(view.isOpen());
  EXPECT_TRUE(view.isAlive());
  EXPECT_EQ(view.nativeWindow(), 0u);
  view.close();
  EXPECT_FALSE(view.isOpen());
  EXPECT_FALSE(view.isAlive());
}
