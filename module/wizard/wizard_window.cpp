/*
 * Builds the wizard's controls in one straight pass: the banner and the page sheet come first,
 * then the contents of the seven pages, then the buttons and key hints. Every control goes to
 * Window::add as a Control with its id and kind. Two local helpers cover the frequent cases, plain
 * texts and check boxes, and the other controls are written out field by field. A control's page
 * field ties it to one page of the sheet; the controls added last carry page 0 or name no page. A
 * control must be added before it can be changed by its id.
 */
#include "module/wizard/wizard_window.hpp"

#include <string>

#include "module/wizard/import_eksport_wizard.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

// std::string has no implicit conversion from std::string_view, so the copy has to be spelled out;
// this keeps the initialisers below short.
std::string s(std::string_view v) { return std::string(v); }

void text(Window& w, std::string id, std::string_view t, int page) {
  w.add(Control{.id = std::move(id), .kind = ControlKind::Text, .text = s(t), .page = page});
}

// Every box made here starts with the value "0". The helper takes neither a value nor a
// visibility, so a box that needs another first state has to be written out as a Control.
void check(Window& w, const char* id, std::string_view caption, int page) {
  w.add(Control{.id = id, .kind = ControlKind::CheckBox, .text = s(caption), .value = "0", .page = page});
}

}  // namespace

// Designated initialisers must follow the order in which Control declares its fields, and a field
// left out keeps Control's default.
void buildWizardWindow(Window& w) {
  using namespace texts;
  w.add(Control{.id = ids::kBanner, .kind = ControlKind::Image, .text = "travex_baner"});
  // The titles stand in the order in which the pages are filled below, so a new page needs its
  // title here at the matching place as well as its page constant.
  w.add(Control{.id = ids::kSheet,
                .kind = ControlKind::PageSheet,
                .value = "1",
                .options = {"Wstęp", "Czynność", "Eksport", "Import", "Eksport trwa", "Import trwa",
                            "Informacje o pliku"}});

  text(w, "NAGLOWEK_WSTEP", kIntroHeading, kPageIntro);
  text(w, "WSTEP1", kIntroText1, kPageIntro);
  text(w, "WSTEP2", kIntroText2, kPageIntro);
  text(w, "WSTEP3", kIntroText3, kPageIntro);

  text(w, "NAGLOWEK_CZYNNOSC", kActivityHeading, kPageActivity);
  text(w, "CZYNNOSC_TEKST", kActivityText, kPageActivity);
  w.add(Control{.id = ids::kActivity,
                .kind = ControlKind::RadioGroup,
                .text = s(kActivityGroup),
                .value = "1",
                .page = kPageActivity,
                .options = {s(kActivityExport), s(kActivityImport), s(kActivityXml)}});

  text(w, "NAGLOWEK_EKSPORT", kExportHeading, kPageExport);
  w.add(Control{
      .id = "GRUPA_DANE", .kind = ControlKind::GroupBox, .text = s(kExportDataGroup), .page = kPageExport});
  check(w, ids::kContractors, kContractorsBox, kPageExport);
  w.add(Control{.id = ids::kContractorButton,
                .kind = ControlKind::Button,
                .text = s(kContractorsButton),
                .page = kPageExport});
  text(w, ids::kContractorLabel, kContractorsAll, kPageExport);
  check(w, ids::kPrices, kPricesBox, kPageExport);
  check(w, ids::kArticles, kArticlesBox, kPageExport);
  w.add(Control{.id = ids::kArticleButton,
                .kind = ControlKind::Button,
                .text = s(kArticlesButton),
                .page = kPageExport});
  text(w, ids::kArticleLabel, kArticlesAll, kPageExport);
  check(w, ids::kDecrees, kDecreesBox, kPageExport);
  check(w, ids::kAll, kAllBox, kPageExport);
  text(w, ids::kInfo, kInfoFirst, kPageExport);
  w.add(Control{.id = "GRUPA_PLIK_EKSPORTU",
                .kind = ControlKind::GroupBox,
                .text = s(kExportFileGroup),
                .page = kPageExport});
  w.add(
      Control{.id = ids::kExportFile, .kind = ControlKind::Entry, .text = s(kFileName), .page = kPageExport});
  w.add(Control{.id = ids::kExportFileButton,
                .kind = ControlKind::Button,
                .text = s(kFileButton),
                .page = kPageExport});

  text(w, "NAGLOWEK_IMPORT", kImportHeading, kPageImport);
  text(w, "IMPORT_TEKST1", kImportText1, kPageImport);
  text(w, "IMPORT_TEKST2", kImportText2, kPageImport);
  w.add(Control{.id = "GRUPA_PLIK_IMPORTU",
                .kind = ControlKind::GroupBox,
                .text = s(kImportFileGroup),
                .page = kPageImport});
  w.add(
      Control{.id = ids::kImportFile, .kind = ControlKind::Entry, .text = s(kFileName), .page = kPageImport});
  w.add(Control{.id = ids::kImportFileButton,
                .kind = ControlKind::Button,
                .text = s(kFileButton),
                .page = kPageImport});

  // Some names exist twice: ids::kExportHeading is the id of this page's heading, while plain
  // kExportHeading, used further up, is the text of the page that sets the export up. The using
  // directive brings in the texts, so an id needs its ids:: prefix; without it the code can still
  // compile with the wrong string.
  text(w, ids::kExportHeading, kExportRunning, kPageExportRunning);
  // Added hidden, as is the note after it: the choices are about what follows the export, and this
  // page is already shown while it runs.
  w.add(Control{.id = ids::kAfterExport,
                .kind = ControlKind::RadioGroup,
                .text = s(kAfterExportGroup),
                .value = "1",
                .visible = false,
                .page = kPageExportRunning,
                .options = {s(kAfterExportOpen), s(kAfterExportHelp), s(kAfterExportClose)}});
  w.add(Control{.id = ids::kReplacedNote,
                .kind = ControlKind::Text,
                .text = "",
                .visible = false,
                .page = kPageExportRunning});

  text(w, ids::kImportHeading, kImportRunning, kPageImportRunning);
  w.add(Control{.id = ids::kLogNote,
                .kind = ControlKind::Text,
                .text = s(kLogNote),
                .visible = false,
                .page = kPageImportRunning});
  check(w, ids::kOpenLog, kOpenLogBox, kPageImportRunning);

  text(w, "NAGLOWEK_INFORMACJE", kFileInfoHeading, kPageFileInfo);
  text(w, ids::kDescription, "", kPageFileInfo);
  text(w, ids::kUpdateText1, kUpdateText1, kPageFileInfo);
  text(w, ids::kUpdateText2, kUpdateText2, kPageFileInfo);
  check(w, ids::kUpdateWarehouse, kUpdateWarehouseBox, kPageFileInfo);
  check(w, ids::kUpdateCompany, kUpdateCompanyBox, kPageFileInfo);

  // Buttons and key hints below the sheet.
  w.add(Control{.id = ids::kBack,
                .kind = ControlKind::Button,
                .text = s(kBack),
                .visible = false,
                .hint = "Ctrl+Left"});
  text(w, ids::kBackHint, kBackHint, 0);
  // The text helper has no visibility argument, so the hint is hidden in a second step, which has
  // to follow its add. It starts hidden together with its button.
  w.setVisible(ids::kBackHint, false);
  w.add(Control{.id = ids::kNext, .kind = ControlKind::Button, .text = s(kNext), .hint = "Ctrl+Right"});
  text(w, ids::kNextHint, kNextHint, 0);
  w.add(Control{.id = ids::kFinish, .kind = ControlKind::Button, .text = s(kFinish)});
  text(w, ids::kCloseHint, kCloseHint, 0);
  w.add(Control{.id = ids::kHelp, .kind = ControlKind::Button, .text = s(kHelp), .visible = false});
}

}  // namespace travex::wizard
