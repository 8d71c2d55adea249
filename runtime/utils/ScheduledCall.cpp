#include "utils/ScheduledCall.h"

namespace rt {

void ScheduledCall::start(qint64 delayMs, std::function<void()> fn) { arm(delayMs, false, std::move(fn)); }

void ScheduledCall::startRepeating(qint64 periodMs, std::function<void()> fn) { arm(periodMs, true, std::move(fn)); }

void ScheduledCall::arm(qint64 ms, bool repeating, std::function<void()> fn) {
  cancel();
  token_ = std::make_shared<char>();
  std::weak_ptr<char> token = token_;
  clock_ = &Clock::current();
  auto call = [this, token, repeating, fn = std::move(fn)] {
    // The token dies with this handle (or on cancel), so a stale call does nothing.
    if (token.expired()) return;
    if (!repeating) {
      token_.reset();
      id_ = 0;
      clock_ = nullptr;
    }
    fn();  // may destroy this handle's owner: nothing of this is touched afterwards
  };
  id_ = repeating ? clock_->repeat(ms, std::move(call)) : clock_->schedule(ms, std::move(call));
}

void ScheduledCall::cancel() {
  if (!token_) return;
  token_.reset();
  // Only the current clock is known to be alive; on another one the dead token keeps it quiet.
  if (clock_ == &Clock::current()) clock_->cancel(id_);
  clock_ = nullptr;
  id_ = 0;
}

}  // namespace rt
