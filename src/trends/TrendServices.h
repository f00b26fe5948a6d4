#pragma once
// What the trend engine needs from the window around it: a message sink, a message pump, the
// main window's busy flag and a random generator. The engine itself holds no window.

#include "platform/Random.h"

#include <cstdint>
#include <functional>
#include <string>

namespace trends {

enum class tLogColour { Black, Red, Green, Olive };  // olive is red 110, green 120, blue 0

class tTrendMessageSink {
 public:
  virtual ~tTrendMessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;  // a plain message box
  virtual void AddTrendLogLine(tLogColour colour, const std::string& text) = 0;
  virtual void StartProgressBar(const std::string& /*caption*/) {}
  virtual void StepProgressBar() {}
  virtual void EndProgressBar(const std::string& /*text*/) {}
  // The time stamp of the log's lines.
  virtual std::string NowText();
};

// Uniform integer draws for the resampling runs.
using tTrendRandom = platform::tRandom;
using tClockSeededRandom = platform::tClockSeededRandom;

struct tTrendServices {
  tTrendMessageSink& Sink;
  tTrendRandom& Random;
  // Pumps the window's messages; its STOP button sets PyraStop, which the loops poll after it.
  std::function<void()> ProcessMessages;
  bool* BatchRunning = nullptr;  // the main window's busy flag

  void Pump() const {
    if (ProcessMessages) ProcessMessages();
  }
  void SetBatchRunning(bool on) const {
    if (BatchRunning) *BatchRunning = on;
  }
  bool IsBatchRunning() const { return BatchRunning && *BatchRunning; }
};

// Sets the busy flag for a job and puts back what it was: inside an analysis the flag stays set
// after a part of it has ended.
class tBusyScope {
 public:
  explicit tBusyScope(const tTrendServices& sv) : Services(sv), Was(sv.IsBatchRunning()) { sv.SetBatchRunning(true); }
  ~tBusyScope() { Services.SetBatchRunning(Was); }
  tBusyScope(const tBusyScope&) = delete;
  tBusyScope& operator=(const tBusyScope&) = delete;

 private:
  const tTrendServices& Services;
  bool Was;
};

// A message pump for long loops that call it far more often than the window needs: it runs the
// event loop when at least IntervalMs have passed on the clock since it last did (and at its
// first call), so that STOP stays live without the pumping costing the loop its speed.
class tThrottledPump {
 public:
  tThrottledPump(std::function<int64_t()> clock, std::function<void()> pump, int64_t intervalMs = 20)
      : Clock(std::move(clock)), Pump(std::move(pump)), IntervalMs(intervalMs) {}
  void operator()() {
    const int64_t now = Clock();
    if (Pumped && now - Last < IntervalMs) return;
    Pumped = true;
    Last = now;
    Pump();
  }

 private:
  std::function<int64_t()> Clock;
  std::function<void()> Pump;
  int64_t IntervalMs;
  int64_t Last = 0;
  bool Pumped = false;
};

}  // namespace trends
