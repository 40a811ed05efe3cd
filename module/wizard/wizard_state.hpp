// What the import/export wizard remembers between two openings while the
// host runs: the user's choices. One instance per calling thread, like all
// module-wide state. The marked-only options are cleared at every opening
// and the export file name is set anew then; everything else stays.
#pragma once

#include <string>

namespace travex::wizard {

// Choices of the activity radio (1-based, as the radio reports them).
enum class Activity { None = 0, Export = 1, Import = 2, XmlExport = 3 };
// Choices of the after-export radio.
enum class AfterExport { None = 0, OpenFile = 1, Help = 2, CloseWindow = 3 };

// The module check boxes of the export page with their enabled states.
struct ExportChoice {
  bool contractors = false;
  bool prices = false;
  bool articles = false;
  bool decrees = false;
  bool all = false;

  bool contractorsEnabled = true;
  bool pricesEnabled = true;
  bool articlesEnabled = true;
  bool decreesEnabled = true;
  bool allEnabled = true;
  bool contractorButtonEnabled = true;
  bool articleButtonEnabled = true;

  // The last change was "wszystkie" checked: the info line says so.
  bool setThroughAll = false;
};

struct WizardState {
  Activity activity = Activity::Export;
  ExportChoice choice;
  bool markedContractors = false;
  bool markedArticles = false;
  bool wholeCompany = false;
  std::string exportFile;
  std::string importFile;
  AfterExport afterExport = AfterExport::OpenFile;
  bool openLog = false;
  bool updateWarehouse = false;
  bool updateCompany = false;
};

// The calling thread's wizard state.
WizardState& wizardState();

}  // namespace travex::wizard
