// The LV2 UI on a private X server, in a parent window of ours: it embeds the editor there, turns a
// click on the bypass key and a knob drag into port writes in the ports' units, and shows a port
// event on its knob without writing it back; it opens at the host's ui:scaleFactor, takes a new one
// through the options interface, and a zoom chosen on the face reaches the host as ui:resize.
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lilv_host.h"
#include "port_units.h"
#include "test_display.h"

namespace {

using x11_test::TestDisplay;

enum : std::uint32_t { kOutput, kMix, kDecay, kDamp, kTranspose, kTune, kDetune, kBypass };

struct PortWrite {
  std::uint32_t port;
  float value;
};

// Where the editor's controls are, in its window.
constexpr int kBypassKeyX = 140, kBypassKeyY = 170;
constexpr int kDecayKnobX = 72, kDecayKnobY = 93;
constexpr int kDecayLeft = 50, kDecayTop = 71, kDecaySize = 46;

class Lv2UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The editor's settings file in a folder of the test's own, never the user's.
    configFolder = std::filesystem::temp_directory_path() /
                   ("resonance-lv2-ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(configFolder);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    if (saved) savedConfig = saved;
    hadConfig = saved != nullptr;
    setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
    LilvHost host(RESONANCE_LV2_BUNDLE);
    const LilvPlugin* plugin = host.plugin("urn:resonance:resonance");
    ASSERT_NE(plugin, nullptr);
    const std::vector<UiRecord> uis = host.uis(plugin);
    ASSERT_EQ(uis.size(), 1u);
    ASSERT_TRUE(uis[0].x11);
    uiUri = uis[0].uri;
    library = dlopen(uis[0].binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    ASSERT_EQ(entry(1), nullptr);
  }

  void TearDown() override {
    if (handle) descriptor->cleanup(handle);
    if (library) dlclose(library);
    if (hadConfig) {
      setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(configFolder);
  }

  static LV2_URID map(LV2_URID_Map_Handle self, const char* uri) {
    auto& uris = static_cast<Lv2UiTest*>(self)->uris;
    for (std::size_t i = 0; i < uris.size(); ++i)
      if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
  }

  // The ui:scaleFactor option as a host hands it over, ended by the empty option.
  const LV2_Options_Option* scaleOptions(float factor) {
    scale = factor;
    options[0] = {LV2_OPTIONS_INSTANCE, 0, map(this, "http://lv2plug.in/ns/extensions/ui#scaleFactor"),
                  sizeof scale, map(this, LV2_ATOM__Float), &scale};
    options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    return options;
  }

  // Instantiates the UI in `parent` with the features a host gives, the host's scale factor among them when
  // `factor` is not 0, then sends every port's default.
  void instantiate(XWindowId parent, bool withParent = true, float factor = 0.0f) {
    parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
    resize = {this, [](LV2UI_Feature_Handle self, int width, int height) {
                static_cast<Lv2UiTest*>(self)->size = {width, height};
                return 0;
              }};
    resizeFeature = {LV2_UI__resize, &resize};
    idleFeature = {LV2_UI__idleInterface, nullptr};
    urids = {this, map};
    mapFeature = {LV2_URID__map, &urids};
    optionsFeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(scaleOptions(factor))};
    const LV2_Feature* features[] = {withParent ? &parentFeature : &idleFeature, &resizeFeature, &idleFeature,
                                     &mapFeature, factor > 0.0f ? &optionsFeature : &idleFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    handle = descriptor->instantiate(descriptor, "urn:resonance:resonance", RESONANCE_LV2_BUNDLE, &Lv2UiTest::write,
                                     this, &widget, features);
    if (!handle) return;
    child = static_cast<XWindowId>(reinterpret_cast<std::uintptr_t>(widget));
    idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    const float defaults[] = {0.0f, 25.0f, 25.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = 0; k < kNumControlPorts; ++k) portEvent(k, defaults[k]);
  }

  void portEvent(std::uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

  // A host's idle calls over a few rounds, with the server given time to deliver what was sent.
  void idle(TestDisplay& display) {
    for (int round = 0; round < 6; ++round) {
      XSync(display.display(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(idleInterface->idle(handle), 0);
    }
  }

  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    auto* self = static_cast<Lv2UiTest*>(controller);
    ASSERT_EQ(format, 0u);
    ASSERT_EQ(size, sizeof(float));
    float value;
    std::memcpy(&value, buffer, sizeof value);
    self->writes.push_back({port, value});
  }

  std::string uiUri;
  void* library = nullptr;
  const LV2UI_Descriptor* descriptor = nullptr;
  LV2UI_Handle handle = nullptr;
  const LV2UI_Idle_Interface* idleInterface = nullptr;
  LV2_Feature parentFeature{}, resizeFeature{}, idleFeature{}, mapFeature{}, optionsFeature{};
  LV2UI_Resize resize{};
  LV2_URID_Map urids{};
  std::vector<std::string> uris;
  LV2_Options_Option options[2]{};
  float scale = 0.0f;
  std::filesystem::path configFolder;
  std::string savedConfig;
  bool hadConfig = false;
  std::pair<int, int> size{0, 0};
  XWindowId child = 0;
  std::vector<PortWrite> writes;
};

TEST_F(Lv2UiTest, EmbedsTheEditorInTheHostsWindow) {
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(400, 300);
  EXPECT_EQ(uiUri, "urn:resonance:resonance:ui");
  instantiate(parent);
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(idleInterface, nullptr);
  idle(display);
  EXPECT_EQ(display.children(parent), std::vector<XWindowId>{child});
  EXPECT_EQ(size, std::make_pair(320, 225));
  EXPECT_TRUE(writes.empty()) << "the UI wrote port " << writes.front().port << " without a gesture";
}

TEST_F(Lv2UiTest, RefusesToStartWithoutAParentWindow) {
  TestDisplay display;
  instantiate(display.root(), false);
  EXPECT_EQ(handle, nullptr);
}

// The key toggles Bypass: 1 on the first click, 0 on the second.
TEST_F(Lv2UiTest, ABypassClickWritesTheToggle) {
  TestDisplay display;
  instantiate(display.makeTopLevel(400, 300));
  ASSERT_NE(handle, nullptr);
  idle(display);
  for (float expected : {1.0f, 0.0f}) {
    writes.clear();
    display.movePointer(child, kBypassKeyX, kBypassKeyY);
    display.button(1, true);
    idle(display);
    display.button(1, false);
    idle(display);
    ASSERT_FALSE(writes.empty()) << "no port write for the click";
    EXPECT_EQ(writes.back().port, kBypass);
    EXPECT_EQ(writes.back().value, expected);
  }
}

// A drag up the Decay knob writes Decay in %, rising with the drag, each value the port value of
// a normalised one.
TEST_F(Lv2UiTest, AKnobDragWritesThePortInItsUnits) {
  TestDisplay display;
  instantiate(display.makeTopLevel(400, 300));
  ASSERT_NE(handle, nullptr);
  idle(display);
  display.movePointer(child, kDecayKnobX, kDecayKnobY);
  display.button(1, true);
  idle(display);
  for (int y = kDecayKnobY - 10; y >= kDecayKnobY - 40; y -= 10) {
    display.movePointer(child, kDecayKnobX, y);
    idle(display);
  }
  display.button(1, false);
  idle(display);
  ASSERT_FALSE(writes.empty()) << "no port write for the drag";
  float last = 25.0f;
  for (const PortWrite& w : writes) {
    EXPECT_EQ(w.port, kDecay);
    EXPECT_GE(w.value, last);
    EXPECT_EQ(normalisedToPort(kDecay, portToNormalised(kDecay, w.value)), w.value);
    last = w.value;
  }
  // 40 pixels of a linear knob's 200: from 25 % to 45 %.
  EXPECT_NEAR(last, 45.0f, 0.01f);
}

// The host's port event turns the knob; the UI does not write it back to the host.
TEST_F(Lv2UiTest, APortEventMovesTheKnob) {
  TestDisplay display;
  instantiate(display.makeTopLevel(400, 300));
  ASSERT_NE(handle, nullptr);
  idle(display);
  auto knob = [&] {
    const std::vector<std::uint32_t> all = display.pixels(child, 320, 225);
    std::vector<std::uint32_t> area;
    for (int y = kDecayTop; y < kDecayTop + kDecaySize; ++y)
      area.insert(area.end(), &all[y * 320 + kDecayLeft], &all[y * 320 + kDecayLeft + kDecaySize]);
    return area;
  };
  const std::vector<std::uint32_t> before = knob();
  portEvent(kDecay, 90.0f);
  idle(display);
  const std::vector<std::uint32_t> after = knob();
  EXPECT_NE(before, after) << "the Decay knob did not move";
  portEvent(kDecay, 25.0f);
  idle(display);
  EXPECT_EQ(knob(), before) << "the Decay knob did not come back";
  EXPECT_TRUE(writes.empty()) << "the UI wrote port " << writes.front().port << " back to the host";
}

// The host's factor of 2 at instantiation: the UI tells the host 640 x 450 and its window is that size; a new
// factor through the options interface resizes it again, and the host reads the factor back.
TEST_F(Lv2UiTest, OpensAtTheHostsScaleFactorAndTakesANewOne) {
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(640, 450);
  instantiate(parent, true, 2.0f);
  ASSERT_NE(handle, nullptr);
  idle(display);
  EXPECT_EQ(size, std::make_pair(640, 450));
  XWindowId root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  ASSERT_TRUE(XGetGeometry(display.display(), child, &root, &x, &y, &width, &height, &border, &depth));
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 450u);
  const auto* interface = static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->set(handle, scaleOptions(1.5f)), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
  EXPECT_EQ(size, std::make_pair(480, 338));
  idle(display);
  const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
  ASSERT_EQ(children.size(), 1u);
  ASSERT_TRUE(XGetGeometry(display.display(), children[0], &root, &x, &y, &width, &height, &border, &depth));
  EXPECT_EQ(width, 480u);
  LV2_Options_Option asked[2] = {{LV2_OPTIONS_INSTANCE, 0, map(this, "http://lv2plug.in/ns/extensions/ui#scaleFactor"),
                                  0, 0, nullptr},
                                 {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  EXPECT_EQ(interface->get(handle, asked), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
  ASSERT_NE(asked[0].value, nullptr);
  EXPECT_EQ(*static_cast<const float*>(asked[0].value), 1.5f);
}

// A right-click on the wood opens the zoom card; "200 %" on it reaches the host as ui:resize (640, 450).
TEST_F(Lv2UiTest, AZoomChosenOnTheFaceReachesTheHostAsUiResize) {
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(640, 450);
  instantiate(parent);
  ASSERT_NE(handle, nullptr);
  idle(display);
  ASSERT_EQ(size, std::make_pair(320, 225));
  display.movePointer(child, 10, 100);
  display.button(3, true);
  idle(display);
  display.button(3, false);
  idle(display);
  // The card opens where the click was: 3 pixels of margin, then rows of 17, "200 %" the third.
  display.movePointer(child, 60, 100 + 3 + 2 * 17 + 8);
  display.button(1, true);
  idle(display);
  display.button(1, false);
  idle(display);
  EXPECT_EQ(size, std::make_pair(640, 450));
}

}  // namespace
