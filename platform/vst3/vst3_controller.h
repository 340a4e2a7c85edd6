// Our declarations of the VST 3 edit controller: the parameters a host lists, shows and automates, the host's
// handler that hears the editor's gestures, and the editor view it asks for.
#pragma once

#include "vst3_processing.h"

namespace vst3 {

using UnitID = int32;
constexpr UnitID kRootUnitId = 0;

struct ParameterInfo {
  // Bits to be combined with |, so an automatable list is 1 + 8 = 9. The positions are part of the
  // binary interface: the gap between bits 4 and 15 must stay.
  enum Flags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // 0 stands for a continuous parameter; n stands for n + 1 values, so 1 is a switch.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

class IComponentHandler : public FUnknown {
 public:
  enum RestartFlags : int32 { kReloadComponent = 1 << 0, kParamValuesChanged = 1 << 2, kLatencyChanged = 1 << 3 };
  // A gesture is beginEdit, any number of performEdit calls, then endEdit, all with the same id.
  virtual tresult VST3_CALL beginEdit(ParamID id) = 0;
  virtual tresult VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3_CALL endEdit(ParamID id) = 0;
  virtual tresult VST3_CALL restartComponent(int32 flags) = 0;
};
constexpr Uid kIComponentHandlerIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

// A declaration is enough for the pointer that createView returns; code that calls the view needs
// vst3_view.h.
class IPlugView;

class IEditController : public IPluginBase {
 public:
  // Receives the component's state, so that the controller can match its parameters to it;
  // setState and getState below carry the controller's own.
  virtual tresult VST3_CALL setComponentState(IBStream* state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
  virtual int32 VST3_CALL getParameterCount() = 0;
  virtual tresult VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // As a parameter, String128 is just a char16 pointer: the callee must itself stop at 128 units,
  // the terminating zero included.
  virtual tresult VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult VST3_CALL getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* VST3_CALL createView(FIDString name) = 0;
};
constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

// The name of the one view a controller offers.
constexpr const char* kEditorViewName = "editor";

// 4 bytes of id and three texts of 256 end at 772, stepCount ends at 776, and the double there
// needs no padding; it ends at 784 and two more int32 make 792.
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo as hosts lay it out");

}  // namespace vst3
