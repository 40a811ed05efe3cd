/*
 * Fills a window with the controls of the document wizard, page after page and then the buttons
 * below. Small helpers turn an id, a text and a page number into a control; controls that need a
 * start value, options or a hidden start are written out in full. The orders flag chooses between
 * texts only: ids, kinds and pages stay the same, so behaviour tied to an id serves both kinds.
 */
#include "module/wizard/document_wizard_window.hpp"

#include <string>

#include "module/wizard/document_wizard.hpp"
#include "module/wizard/document_wizard_texts.hpp"

namespace travex::wizard {
namespace {

// A string_view does not turn into a std::string by itself, so the constant texts pass through
// here on their way into a control.
std::string s(std::string_view v) { return std::string(v); }

void text(Window& w, std::string id, std::string_view t, int page) {
  w.add(Control{.id = std::move(id), .kind = ControlKind::Text, .text = s(t), .page = page});
}

void group(Window& w, std::string id, std::string_view caption, int page) {
  w.add(Control{.id = std::move(id), .kind = ControlKind::GroupBox, .text = s(caption), .page = page});
}

// The value "0" makes the box start unchecked.
void check(Window& w, const char* id, std::string_view caption, int page) {
  w.add(Control{.id = id, .kind = ControlKind::CheckBox, .text = s(caption), .value = "0", .page = page});
}

// A file name entry with its folder button.
void fileEntry(Window& w, const char* entry, const char* button, int page) {
  // The caption goes into the text, not the value, so the entry itself starts without a file name;
  // the button stands on the same page as its entry.
  w.add(Control{.id = entry, .kind = ControlKind::Entry, .text = s(doctexts::kFileName), .page = page});
  w.add(Control{.id = button, .kind = ControlKind::Button, .text = s(doctexts::kFileButton), .page = page});
}

}  // namespace

void buildDocumentWizardWindow(Window& w, bool orders) {
  using namespace doctexts;
  w.add(Control{.id = docids::kBanner, .kind = ControlKind::Image, .text = "travex_baner"});
  // The options name the nine pages in the order of their numbers, and the value "1" starts the
  // sheet on the first. A page inserted here shifts the numbers of those after it.
  w.add(
      Control{.id = docids::kSheet,
              .kind = ControlKind::PageSheet,
              .value = "1",
              .options = {"Wstęp", "Eksport pozycji", "Import pozycji", "Eksport trwa", "Informacje o pliku",
                          "Import trwa", "Wybór", "Eksport dokumentów", "Import dokumentów"}});

  text(w, "TYTUL_WSTEP", kIntroTitle, kDocPageIntro);
  text(w, "TEKST_WSTEP1", kIntroText1, kDocPageIntro);
  text(w, "TEKST_WSTEP2", kIntroText2, kDocPageIntro);

  // The title and text of this page follow the orders flag, while the file group and the entry
  // below are the same for both kinds.
  text(w, docids::kPositionsExportTitle, orders ? kOrderPositionsExportTitle : kPositionsExportTitle,
       kDocPagePositionsExport);
  text(w, docids::kPositionsExportText, orders ? kOrderPositionsExportText : kPositionsExportText,
       kDocPagePositionsExport);
  group(w, "GRUPA_EKSPORT_POZYCJI", kExportFileGroup, kDocPagePositionsExport);
  fileEntry(w, docids::kExportName, docids::kExportNameButton, kDocPagePositionsExport);

  text(w, docids::kPositionsImportTitle, orders ? kOrderPositionsImportTitle : kPositionsImportTitle,
       kDocPagePositionsImport);
  text(w, docids::kPositionsImportText1, orders ? kOrderPositionsImportText1 : kPositionsImportText1,
       kDocPagePositionsImport);
  // Ids written out as literals, like this one, belong to controls whose text does not depend on
  // the orders flag.
  text(w, "TEKST_IMPORT_POZYCJI2", kPositionsImportText2, kDocPagePositionsImport);
  group(w, docids::kPositionsImportGroup, orders ? kOrderPositionsImportGroup : kPositionsImportGroup,
        kDocPagePositionsImport);
  fileEntry(w, docids::kImportPath, docids::kImportPathButton, kDocPagePositionsImport);

  text(w, docids::kExportTitle, kExportRunning, kDocPageExportRunning);
  // Hidden at first because its choices concern an export that has ended. The value "3" preselects
  // the last option, closing the program.
  w.add(Control{.id = docids::kAfterExport,
                .kind = ControlKind::RadioGroup,
                .text = s(kActionGroup),
                .value = "3",
                .visible = false,
                .page = kDocPageExportRunning,
                .options = {s(kAfterExportOpen), s(kAfterExportHelp), s(kAfterExportClose)}});

  text(w, "ETYKIETA_INFORMACJE", kFileInfoLabel, kDocPageFileInfo);
  // This control and the next start empty: what they say depends on the file the user picks, so
  // there is no text to give them yet.
  text(w, docids::kFileInformation, "", kDocPageFileInfo);
  text(w, docids::kMismatch, "", kDocPageFileInfo);
  check(w, docids::kSetToday, kSetTodayBox, kDocPageFileInfo);

  text(w, docids::kImportTitle, kImportRunning, kDocPageImportRunning);
  // Starts without text and hidden, as an import can end with an empty report and then has nothing
  // to show here.
  w.add(Control{.id = docids::kImportReport,
                .kind = ControlKind::Text,
                .visible = false,
                .page = kDocPageImportRunning});
  // Its text is fixed, unlike the report's, but it stays hidden while the import is still ahead.
  w.add(Control{.id = docids::kLogNote,
                .kind = ControlKind::Text,
                .text = s(kLogNote),
                .visible = false,
                .page = kDocPageImportRunning});
  check(w, docids::kOpenLog, kOpenLogBox, kDocPageImportRunning);

  text(w, "TYTUL_WYBOR", kChoiceTitle, kDocPageChoice);
  text(w, "TEKST_WYBOR", kChoiceText, kDocPageChoice);
  // With "1" as the value the export is preselected, the first of the two options.
  w.add(Control{.id = docids::kChoice,
                .kind = ControlKind::RadioGroup,
                .text = s(kActionGroup),
                .value = "1",
                .page = kDocPageChoice,
                .options = {s(kChoiceExport), s(kChoiceImport)}});

  text(w, docids::kDocumentsExportTitle, orders ? kOrdersExportTitle : kDocumentsExportTitle,
       kDocPageDocumentsExport);
  text(w, docids::kDocumentsExportText1, orders ? kOrdersExportText1 : kDocumentsExportText1,
       kDocPageDocumentsExport);
  text(w, "TEKST_EKSPORT_DOKUMENTOW2", kDocumentsExportText2, kDocPageDocumentsExport);
  group(w, "GRUPA_EKSPORT_DOKUMENTOW", kExportFileGroup, kDocPageDocumentsExport);
  // Has its own entry and button ids, because a control belongs to one page: a file name typed
  // here is held apart from the one on the positions export page.
  fileEntry(w, docids::kExportName2, docids::kExportName2Button, kDocPageDocumentsExport);

  text(w, docids::kDocumentsImportTitle, orders ? kOrdersImportTitle : kDocumentsImportTitle,
       kDocPageDocumentsImport);
  text(w, docids::kDocumentsImportText1, orders ? kOrdersImportText1 : kDocumentsImportText1,
       kDocPageDocumentsImport);
  text(w, "TEKST_IMPORT_DOKUMENTOW2", kDocumentsImportText2, kDocPageDocumentsImport);
  group(w, docids::kDocumentsImportGroup, orders ? kOrdersImportGroup : kDocumentsImportGroup,
        kDocPageDocumentsImport);
  // The second import entry, separate from kImportPath of the positions import for the same
  // reason.
  fileEntry(w, docids::kImportPath2, docids::kImportPath2Button, kDocPageDocumentsImport);

  // Buttons and key hints below the sheet.
  w.add(Control{.id = docids::kBack, .kind = ControlKind::Button, .text = s(kBack), .hint = "Ctrl+Left"});
  // Page 0 is none of the nine pages, so the key hints do not belong to a single page of the
  // sheet; the buttons beside them are given no page at all.
  text(w, docids::kBackHint, kBackHint, 0);
  w.add(Control{.id = docids::kNext, .kind = ControlKind::Button, .text = s(kNext), .hint = "Ctrl+Right"});
  text(w, docids::kNextHint, kNextHint, 0);
  w.add(Control{.id = docids::kCancel, .kind = ControlKind::Button, .text = s(kCancel), .hint = "Esc"});
  text(w, docids::kCloseHint, kCloseHint, 0);
}

}  // namespace travex::wizard
