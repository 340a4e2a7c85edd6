// ResonanceEditor: the face (ResonanceView) as a VST 2 editor. The effect's dispatcher reaches it for the editor
// opcodes; the host reads its rectangle, opens it in its window, idles and closes it, and every parameter change
// of the effect is handed on to the view. The view asks the host for a new size with audioMasterSizeWindow.
#pragma once

#include "aeffguieditor.h"
#include "resonance_view.h"

class CFrame;

// open, close, idle and getRect run on the host's user-interface thread; setParameter on any thread.
class ResonanceEditor : public AEffGUIEditor {
 public:
  // The rectangle is the face's size; the window stays closed until open. `effect`, whose dispatcher reaches the
  // editor and which then owns it, may be null; `controller` owns the parameters and outlives the editor.
  ResonanceEditor(AudioEffect* effect, ParameterController& controller);

  // The face's size at the factor it is drawn at (while closed, at the factor an open would take). Answers 1.
  VstInt32 getRect(ERect** rect) override;
  // Builds the face in `ptr`, the host's window; a window already open is closed first. Answers 1.
  VstInt32 open(void* ptr) override;
  void close() override { view.close(); }
  void idle() override { view.idle(); }
  // Any thread: the view shows the controller's stored value of `index`, not `value`.
  void setParameter(VstInt32 index, float /*value*/) override { view.setParameter(index); }

  ResonanceView& getView() { return view; }
  // The open window's frame, or null; for tests and tools.
  CFrame* getFrame() const { return view.getFrame(); }

 private:
  ResonanceView view;
};
