// The base of an editor drawn with this kit: keeps the editor rectangle, the open frame, the pending-update flag
// and the process's knob mode.
#pragma once

#include <atomic>

#include "aeffeditor.h"

class CFrame;

// Host's user-interface thread, except setParameter and postUpdate, which any thread may call and which only
// store values.
class AEffGUIEditor : public AEffEditor {
 public:
  explicit AEffGUIEditor(AudioEffect* effect);
  // Deletes a frame that is still open, so an editor destroyed without close leaks nothing.
  ~AEffGUIEditor() override;

  // Hands out `rect` and answers 1.
  VstInt32 getRect(ERect** rect) override;
  // Answers 1; a derived editor builds its frame in the parent window after calling this.
  VstInt32 open(void* ptr) override;
  // Deletes the frame, with every view it holds.
  void close() override;
  // Runs update if one is pending, then the frame's idle.
  void idle() override;
  // Stores the host's knob mode for every knob of the process and answers 1.
  VstInt32 setKnobMode(VstInt32 mode) override;

  virtual void update() {}
  void postUpdate() { updatePending.store(true, std::memory_order_relaxed); }
  bool isUpdatePending() const { return updatePending.load(std::memory_order_relaxed); }
  // A parameter of the effect changed; the base does nothing.
  void setParameter(VstInt32 index, float value) override;

  CFrame* getFrame() const { return frame; }

 protected:
  ERect rect{};
  CFrame* frame = nullptr;

 private:
  std::atomic<bool> updatePending{false};
};
