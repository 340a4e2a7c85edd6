// The module's factory: one audio effect class, "Resonance" by "The Resonance project", category Fx|Reverb, with
// its names in UTF-16 too (IPluginFactory3). A static object that counts no references. Any thread.
#pragma once

#include "vst3_base.h"

class ResonanceFactory final : public vst3::IPluginFactory3 {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }

  vst3::tresult VST3_CALL getFactoryInfo(vst3::PFactoryInfo* info) override;
  vst3::int32 VST3_CALL countClasses() override { return 1; }
  vst3::tresult VST3_CALL getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
  // A new Resonance for the class ID, answering `iid` (any interface the object has); null on failure.
  vst3::tresult VST3_CALL createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object) override;
  vst3::tresult VST3_CALL getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
  vst3::tresult VST3_CALL getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
  vst3::tresult VST3_CALL setHostContext(vst3::FUnknown* context) override;
};
