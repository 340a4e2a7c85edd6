// What the host tells a plug-in through the host callback: its version, the sample rate and block
// size, the transport, and the automation notices it has received.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "aeffect.h"

class HostContext {
 public:
  HostContext(double sampleRate, int blockSize, bool verbose);
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;

  // The host callback handed to the plug-in's entry point. Either thread: it reads and writes only
  // this context's preallocated members and never allocates; it logs (with --verbose) only the
  // first call of each opcode it does not know.
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                        void* ptr, float opt);

  // Main thread. While a Construction lives, calls that arrive before the plug-in has handed over
  // its record (the entry point's own calls) are answered from this context.
  class Construction {
   public:
    explicit Construction(HostContext& context);
    ~Construction();
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;
  };

  // Main thread, before processing: ties the record to this context and sizes the automation record.
  void attach(AEffect* effect);

  double sampleRate() const { return rate; }
  // While no audio callback runs: the rate and block size that a live audio system has changed to.
  void setSampleRate(double sampleRate) { rate = sampleRate; }
  void setBlockSize(int frames) { blockSize = frames; }

  // Render thread: the transport for the block that starts at samplePos.
  void beginBlock(double samplePos);
  // Render thread: brackets the audio callbacks, so the plug-in can ask which thread it is on.
  void setProcessing(bool processing) { inAudioCallbacks = processing; }

  // Main thread, after processing.
  bool wasAutomated(int index) const;
  float automatedValue(int index) const;

 private:
  VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  void logUnknown(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);

  double rate;
  int blockSize;
  bool verbose;
  bool inAudioCallbacks = false;
  VstTimeInfo timeInfo{};
  std::vector<float> automatedValues;
  std::vector<unsigned char> automated;
  std::bitset<256> loggedOpcodes;
};
