/*
 * Builds one WizardState per thread on first use; callers share it by reference.
 */
#include "module/wizard/wizard_state.hpp"

namespace travex::wizard {

WizardState& wizardState() {
  thread_local WizardState state;
  return state;
}

}  // namespace travex::wizard
