// The checks the wizard makes on a file chosen for import, before the
// import driver sees it: the refusals that keep the user on the import
// page, and what the file-information page shows (the header description,
// whether the file can be imported here, the update texts and boxes).
#pragma once

#include <string>
#include <string_view>

#include "module/frame/status.hpp"

namespace travex::wizard {

// Refuses a missing name ("Wprowadź nazwę pliku!"), a missing file ("Nie
// znaleziono podanego pliku!") and a file that cannot be opened for reading
// ("Błąd otwarcia pliku " + name + "!"); the status message is the warning.
Status checkImportFileName(const std::string& name);

struct ImportFileInfo {
  std::string description;
  bool importable = true;
  bool showUpdateTexts = true;
  bool showUpdateBoxes = true;
  std::string firstUpdateText;
};

// Reads the file's first lines and its header group and compares its
// version with the database's (databaseVersion: DBWER as text, the higher
// version wins; an empty or unreadable one counts as 0). A file whose
// version cannot be read is not refused for it.
ImportFileInfo describeImportFile(const std::string& name, std::string_view databaseVersion);

// The database's version: "SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3".
std::string databaseVersion();

}  // namespace travex::wizard
