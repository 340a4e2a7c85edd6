/*
 * Answers the host's questions about the module and builds its effects. The class calls describe
 * one class at index 0 in three record layouts, each cleared first so that fields not set here
 * read as zero. The class ID in those records is the one createInstance accepts, so a host can
 * pass back what it read. The names come from the constants below, which keeps the narrow and
 * UTF-16 records in step.
 */
#include "vst3_factory.h"

#include <cstring>
#include <new>

#include "resonance_vst3.h"
#include "text16.h"

namespace {

constexpr const char* kVendor = "The Resonance project";
constexpr const char* kName = "Resonance";
constexpr const char* kSubCategories = "Fx|Reverb";
constexpr const char* kVersion = RESONANCE_VERSION;
// The interface version the declarations follow.
constexpr const char* kSdkVersion = "VST 3.7.7";

// Cuts text that is too long at size - 1 characters: strncpy adds no terminator then, so the last
// byte is set by hand. `size` must be at least 1, or size - 1 wraps round.
void copyText(const char* text, char* out, std::size_t size) {
  std::strncpy(out, text, size - 1);
  out[size - 1] = 0;
}

}  // namespace

vst3::tresult VST3_CALL ResonanceFactory::queryInterface(const vst3::TUID iid, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  // The factory interfaces form one line of inheritance, so the same pointer serves for all four
  // IDs.
  if (vst3::kFUnknownIid.is(iid) || vst3::kIPluginFactoryIid.is(iid) || vst3::kIPluginFactory2Iid.is(iid) ||
      vst3::kIPluginFactory3Iid.is(iid)) {
    *object = this;
    return vst3::kResultOk;
  }
  *object = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult VST3_CALL ResonanceFactory::getFactoryInfo(vst3::PFactoryInfo* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  copyText(kVendor, info->vendor, sizeof info->vendor);
  info->flags = vst3::PFactoryInfo::kUnicode;
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceFactory::getClassInfo(vst3::int32 index, vst3::PClassInfo* info) {
  if (index != 0 || info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  // The ID is raw bytes that may include zeros, where a text copy would stop, hence memcpy.
  std::memcpy(info->cid, kResonanceClassId.bytes, sizeof info->cid);
  info->cardinality = vst3::kManyInstances;
  copyText(vst3::kAudioEffectClass, info->category, sizeof info->category);
  copyText(kName, info->name, sizeof info->name);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceFactory::getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) {
  if (index != 0 || info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, kResonanceClassId.bytes, sizeof info->cid);
  info->cardinality = vst3::kManyInstances;
  copyText(vst3::kAudioEffectClass, info->category, sizeof info->category);
  copyText(kName, info->name, sizeof info->name);
  copyText(kSubCategories, info->subCategories, sizeof info->subCategories);
  copyText(kVendor, info->vendor, sizeof info->vendor);
  copyText(kVersion, info->version, sizeof info->version);
  copyText(kSdkVersion, info->sdkVersion, sizeof info->sdkVersion);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceFactory::getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) {
  if (index != 0 || info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, kResonanceClassId.bytes, sizeof info->cid);
  info->cardinality = vst3::kManyInstances;
  copyText(vst3::kAudioEffectClass, info->category, sizeof info->category);
  // The 64 counts UTF-16 units, not bytes; sizeof would give twice the room the field has.
  copyText16(kName, info->name, 64);
  copyText(kSubCategories, info->subCategories, sizeof info->subCategories);
  copyText16(kVendor, info->vendor, 64);
  copyText16(kVersion, info->version, 64);
  copyText16(kSdkVersion, info->sdkVersion, 64);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceFactory::createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  *object = nullptr;
  if (!kResonanceClassId.is(cid)) return vst3::kNoInterface;
  ResonanceVst3* effect = nullptr;
  // An exception must not cross into the host, so a constructor that throws becomes a result code,
  // with `*object` already null.
  try {
    effect = new ResonanceVst3;
  } catch (...) {
    return vst3::kOutOfMemory;
  }
  // The answer holds its own reference; the creator's is given back.
  const vst3::tresult result = effect->queryInterface(iid, object);
  // If the query failed, this gives back the only reference, so the effect does not outlive the
  // call.
  effect->release();
  return result;
}

vst3::tresult VST3_CALL ResonanceFactory::setHostContext(vst3::FUnknown* /*context*/) { return vst3::kResultOk; }
