// The controls of the document and order wizard window, page by page, with
// their first texts and states (ids in document_wizard.hpp); for orders the
// order texts in place of the document ones. Behaviour is added by the
// wizard.
#pragma once

#include "module/frame/window.hpp"

namespace travex::wizard {

void buildDocumentWizardWindow(Window& window, bool orders);

}  // namespace travex::wizard
