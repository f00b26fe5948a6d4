#pragma once
// The keep-awake switch: long batch runs keep the computer from sleeping while they work.

namespace files {

class TSystemCritical {
 public:
  virtual ~TSystemCritical() = default;
  bool IsCritical() const { return critical_; }
  // Hands a changed value to the operating system; setting the present value does nothing.
  void SetIsCritical(bool on);

 protected:
  // True: the computer must not sleep; false: it may again.
  virtual void SetExecutionState(bool critical);

 private:
  bool critical_ = false;
};

// The one switch, off at start; EndBatchOperation and the program's end set it off.
inline TSystemCritical SystemCritical;

}  // namespace files
