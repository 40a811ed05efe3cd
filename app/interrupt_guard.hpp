// Ctrl-C while a long job runs: the first one asks the job to stop (it
// finishes the way the user's stop in the progress window does) and
// cancels the statement a database server runs for it, a second one kills
// the process as usual.
#pragma once

#include <csignal>

namespace kronva {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
};

// True once Ctrl-C came while a guard was in place.
bool interruptRequested();

}  // namespace kronva
