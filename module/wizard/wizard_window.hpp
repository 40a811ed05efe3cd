// The controls of the import/export wizard window, page by page, with their
// first texts and states (ids in import_eksport_wizard.hpp). Behaviour is
// added by the wizard.
#pragma once

#include "module/frame/window.hpp"

namespace travex::wizard {

void buildWizardWindow(Window& window);

}  // namespace travex::wizard
