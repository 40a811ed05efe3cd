#include "app/interrupt_guard.hpp"

#include "host/sql/pg/pg_connection.hpp"

namespace kronva {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

// A statement the server runs for the job (a long one, or one waiting for
// a lock) is cancelled too: the job sees the stop as soon as it returns.
void onInterrupt(int) {
  gInterrupted = 1;
  travex::host::sql::cancelRunningStatement();
}

}  // namespace

InterruptGuard::InterruptGuard() {
  // Forgets a Ctrl-C left over from an earlier guard.
  gInterrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second Ctrl-C takes the default action
  sigaction(SIGINT, &sa, &previous_);
}

InterruptGuard::~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }

bool interruptRequested() { return gInterrupted != 0; }

}  // namespace kronva
