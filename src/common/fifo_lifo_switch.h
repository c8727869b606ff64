#pragma once
// The paste queue's modes as the parts below the queue switch them: the
// update pipeline ends a mode when a copy arrives while monitoring is
// stopped, and a dialog started from a command ends it before it opens.

namespace zelvar {

// The switches of the paste queue's modes.
class IFifoLifoSwitch {
 public:
  virtual ~IFifoLifoSwitch() = default;
  // Switches FIFO (LIFO) mode on with an empty queue (redrawing or hiding the
  // main screen when mainScreenCtrl). False, and nothing changes, while a
  // dialog or a confirmation of the program is open.
  virtual bool EnableFifo(bool mainScreenCtrl) = 0;
  virtual bool EnableLifo(bool mainScreenCtrl) = 0;
  // Switches FIFO and LIFO mode off (redrawing or hiding the main screen when
  // mainScreenCtrl); nothing when neither is on.
  virtual void StopFifoLifo(bool mainScreenCtrl) = 0;
};

// Without the paste queue there is no mode to switch.
class NoFifoLifoMode final : public IFifoLifoSwitch {
 public:
  bool EnableFifo(bool) override { return false; }
  bool EnableLifo(bool) override { return false; }
  void StopFifoLifo(bool) override {}
};

}  // namespace zelvar
