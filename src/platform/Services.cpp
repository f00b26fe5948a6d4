/*
 * Keeps the installed service objects in one static Services and hands each out through an
 * accessor that puts the headless implementation into an empty slot on first use. InstallServices
 * swaps the given members in and returns the ones it replaced, so a caller can put them back
 * later. RunEvent is the top-level guard for event code and reports failures through the dialogs
 * service. The Scheduler queues posted calls and timers, and RunPending runs them when an event
 * loop pumps messages.
 */
#include "platform/Services.h"

#include "platform/Headless.h"

#include <algorithm>

namespace platform {
namespace {

Services& installed() {
  // Built on first use as a function-local static.
  static Services s;
  return s;
}

template <class T, class Default>
T& Get(std::unique_ptr<T>& slot) {
  // The default is only created when the slot is empty, so an installed service is never replaced
  // here.
  if (!slot) slot = std::make_unique<Default>();
  return *slot;
}

template <class T>
void Swap(std::unique_ptr<T>& given, std::unique_ptr<T>& current) {
  // An empty given member leaves the current one in place and stays empty in what is returned.
  if (given) std::swap(given, current);
}

void ShowError(const std::string& text) {
  try {
    // Reported through whichever dialogs are installed at the moment. Anything thrown here is
    // swallowed, so RunEvent never throws from its error path.
    dialogs().ShowMessage(text);
  } catch (...) {
    // Nothing more can be done for an error met while reporting one.
  }
}

}  // namespace

Dialogs& dialogs() { return Get<Dialogs, HeadlessDialogs>(installed().dialogs); }
Clipboard& clipboard() { return Get<Clipboard, HeadlessClipboard>(installed().clipboard); }
Shell& shell() { return Get<Shell, HeadlessShell>(installed().shell); }
Sound& sound() { return Get<Sound, HeadlessSound>(installed().sound); }
KeepAwake& keepAwake() { return Get<KeepAwake, HeadlessKeepAwake>(installed().keepAwake); }
Desktop& desktop() { return Get<Desktop, HeadlessDesktop>(installed().desktop); }
EventLoop& loop() { return Get<EventLoop, HeadlessLoop>(installed().loop); }

Services InstallServices(Services s) {
  // Make sure every slot holds something, so that what is handed back can be put back.
  dialogs(), clipboard(), shell(), sound(), keepAwake(), desktop(), loop();
  // Each slot is filled by now, so a returned member is non-null exactly when the caller gave one.
  Services& cur = installed();
  Swap(s.dialogs, cur.dialogs);
  Swap(s.clipboard, cur.clipboard);
  Swap(s.shell, cur.shell);
  Swap(s.sound, cur.sound);
  Swap(s.keepAwake, cur.keepAwake);
  Swap(s.desktop, cur.desktop);
  Swap(s.loop, cur.loop);
  return s;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // If cancelled, the default is returned even if the dialog changed value.
  return dialogs().InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool RunEvent(const std::function<void()>& code) {
  try {
    code();
    return true;
  } catch (const Abort&) {
    return false;
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("Unknown error");
  }
  return false;
}

void WaitMs(int64_t ms) {
  // A negative ms counts as 0, and messages are still pumped once before returning.
  const int64_t deadline = NowMs() + std::max<int64_t>(0, ms);
  for (;;) {
    ProcessMessages();
    const int64_t now = NowMs();
    if (now >= deadline) return;
    // Waits only for the time left, then pumps again and checks the clock, since a wake-up may
    // come early.
    loop().WaitForEvents(deadline - now);
  }
}

// ---- Scheduler

Scheduler& scheduler() {
  static Scheduler instance;
  return instance;
}

void Scheduler::Post(std::function<void()> call) {
  posted_.push_back(std::move(call));
  // The hook runs after the call is queued, so the loop it wakes sees the call.
  if (wake_) wake_();
}

bool Scheduler::RunPending() {
  bool ran = false;
  // Calls posted while these run wait for the next round.
  for (size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
    // The call is moved out and popped before it runs, so a call that posts or resets does not
    // touch the entry being run. The empty check stops the loop if a call emptied the queue.
    std::function<void()> call = std::move(posted_.front());
    posted_.pop_front();
    RunEvent(call);
    ran = true;
  }
  // One clock reading serves the whole round, so every due timer is rescheduled from the same
  // time.
  const int64_t now = loop().NowMs();
  std::vector<std::shared_ptr<Timer::State>> due;
  for (const auto& t : timers_)
    if (t->armed && !t->running && t->due <= now) due.push_back(t);
  // Ordered by due time, with ties broken by arming order: two timers both due at 100 fire in the
  // order they were armed.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
  });
  for (const auto& st : due) {
    // An earlier handler may have stopped, restarted or destroyed this timer.
    if (!st->owner || !st->armed || st->running || st->due > now) continue;
    Timer* timer = st->owner;
    // Rescheduled from now before the handler runs, so a 100 ms timer checked 350 ms late fires
    // once and is next due at now + 100. A handler that re-arms or stops it overrides this.
    st->due = now + timer->Interval();
    st->sequence = ++sequence_;
    // A timer with no handler is still rescheduled but does not count as having run.
    if (!timer->OnTimer) continue;
    NotifyEvent handler = timer->OnTimer;  // a copy: the handler may replace or destroy it
    st->running = true;
    // RunEvent catches what the handler throws, so running is always reset.
    RunEvent([&] { handler(timer); });
    st->running = false;
    ran = true;
  }
  if (ran && wake_) wake_();
  return ran;
}

std::optional<int64_t> Scheduler::NextDue() const {
  std::optional<int64_t> next;
  for (const auto& t : timers_)
    if (t->armed && !t->running && (!next || t->due < *next)) next = t->due;
  return next;
}

void Scheduler::Arm(const std::shared_ptr<Timer::State>& state, int64_t due) {
  state->due = due;
  state->armed = true;
  state->sequence = ++sequence_;
  // Re-arming a known state adds no duplicate but gives it a new sequence, so it fires after
  // timers armed earlier for the same time.
  if (std::find(timers_.begin(), timers_.end(), state) == timers_.end()) timers_.push_back(state);
  if (wake_) wake_();
}

void Scheduler::Disarm(const std::shared_ptr<Timer::State>& state) {
  state->armed = false;
  timers_.erase(std::remove(timers_.begin(), timers_.end(), state), timers_.end());
}

void Scheduler::Reset() {
  posted_.clear();
  // States are marked disarmed before they are dropped, so any Timer still holding one sees it
  // stopped. The wake hook is kept.
  for (const auto& t : timers_) t->armed = false;
  timers_.clear();
  sequence_ = 0;
}

}  // namespace platform
