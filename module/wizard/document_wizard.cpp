/*
 * Drives the paged wizard that exports and imports documents, orders or their positions. The
 * host's call builds the window, derives the modes from the kind and action, puts them in the
 * shared document exchange state and then enters the event loop. From there every step starts in
 * the control handler: Next acts by the current page, and the file entries, the preview and the
 * jobs pass names and header data through that shared state. The modes must therefore be set
 * before the loop and stay set until it ends. The jobs themselves come in as drivers and report
 * back through an outcome and the shared stop code.
 */
#include "module/wizard/document_wizard.hpp"

#include <string>

#include "module/documents/document_exchange.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"
#include "module/import/import_log.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/kernel/sql_text.hpp"
#include "module/kernel/window_frame.hpp"
#include "module/wizard/document_file_preview.hpp"
#include "module/wizard/document_wizard_opening.hpp"
#include "module/wizard/document_wizard_texts.hpp"
#include "module/wizard/document_wizard_window.hpp"
#include "module/wizard/import_file_info.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

// Longest file name kept: setExportName and setImportPath cut to it, so the entries and the shared
// state never hold different lengths of what was typed.
constexpr std::size_t kMaxFileName = 260;
// Longest import report put on the result page; runImport cuts the rest off.
constexpr std::size_t kMaxReport = 1499;

std::string s(std::string_view v) { return std::string(v); }

// Choices of the after-export radio.
enum AfterExportAction { kOpenExportFile = 1, kExportHelp = 2, kCloseWizard = 3 };
// Choices of the radio of page 7.
enum ChoiceAction { kChooseExport = 1, kChooseImport = 2 };

// Adds a slash only where the folder lacks one: "/a" and "/a/" with "b" both give "/a/b", and an
// empty folder gives "b" alone.
std::string joinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return s(name);
  return folder.back() == '/' ? folder + s(name) : folder + "/" + s(name);
}

// The id travels as a bound value, so the statement text is the same for each document. The answer
// is compared as text: blank and "0" mean no receipt, anything else, such as "1", means a receipt.
bool receiptOf(double id) {
  const std::string value =
      sql::funcSql("select przychod from dokument_magazynowy where id_dok_magazynowego=" + SqlId::ofHost(id));
  const std::string v = text::trim(value);
  return !v.empty() && v != "0";
}

class DocumentWizard {
 public:
  // The handlers capture this, so the wizard must stay where it was built; it is made and run as
  // one local object. The first page is chosen only when the window opens, from the action. The
  // drivers are kept by reference and must outlive the wizard.
  DocumentWizard(std::int32_t kind, double id, std::uint8_t action, const DocumentWizardDrivers& drivers)
      : kind_(kind),
        id_(id),
        action_(action),
        drivers_(drivers),
        window_(s(doctexts::kWindowName), s(doctexts::kWindowTitle)) {
    buildDocumentWizardWindow(window_, kind == kKindOrders);
    window_.onAccepted = [this](Window&, const std::string& control) { accepted(control); };
    window_.onOpened = [this](Window&) { window_.showPage(firstPageFor(action_)); };
    window_.onCloseRequest = [](Window&) { return true; };
  }

  int run() {
    HostRuntime& host = hostRuntime();
    documents::DocumentExchangeState& st = documents::exchangeState();
    int result = 0;
    {
      // The inner block ends the frame, and with it the frame's closing work, before the response
      // is stored below.
      WindowFrame frame(window_, {.exchange = true});
      if (host.configValue("TerminalGrafika", "u") == "Tak") window_.setVisible(docids::kBanner, false);

      const DocumentModes modes = modesFor(kind_, action_);
      // The jobs, previewFile and back() read these fields, so they are filled before the loop.
      // The price flag is reset first because the state outlives one run, and a value from an
      // earlier document import must not stay behind.
      st.givenId = id_;
      st.documentMode = modes.documentMode;
      st.orderMode = modes.orderMode;
      st.priceUpdate = 0;
      if (kind_ == kKindDocuments && modes.documentMode == 1) {
        st.priceUpdate = priceUpdateFlag(host.configValue(doctexts::kPriceUpdateKey, "s"));
      }
      // The database is asked only for the documents kind; for orders the flag becomes false
      // without a query.
      documentWizardState().receipt = kind_ == kKindDocuments && receiptOf(id_);

      st.exportFilePath = proposedExportFile(session().GLO_CUDOCUMENTS, modes, today());
      window_.setValue(docids::kExportName, st.exportFilePath);
      window_.setValue(docids::kExportName2, st.exportFilePath);

      // An unknown kind or a refused opening skips the loop, so the result stays 0, yet the modes
      // are still cleared below.
      if (kind_ != kKindDocuments && kind_ != kKindOrders) {
        errorReporter().report("IMPORT_EKSPORT_POZYCJE: rodzaj " + std::to_string(kind_) +
                               " nie jest ani dokumentem (1), ani zamówieniem (2)");
      } else if (std::string_view refusal = openingRefusal(kind_, action_); !refusal.empty()) {
        host.warning(refusal);
      } else {
        result = frame.run();
      }
      // Cleared on the refused paths too, so that no later reader takes this wizard's modes for
      // its own.
      st.documentMode = 0;
      st.orderMode = 0;
    }
    // The stored response is one byte wide, while the caller gets the full int: a result of 256
    // would be stored as 0 but returned as 256.
    session().GLOBALRESPONSE = static_cast<std::uint8_t>(result);
    return result;
  }

 private:
  void accepted(const std::string& control) {
    if (control == docids::kNext) return next();
    if (control == docids::kBack) return back();
    if (control == docids::kCancel) return cancel();
    if (control == docids::kExportNameButton || control == docids::kExportName2Button)
      return chooseFile(true);
    if (control == docids::kImportPathButton || control == docids::kImportPath2Button)
      return chooseFile(false);
    // The two entries of each file are one name: what is typed in one shows in the other.
    if (control == docids::kExportName || control == docids::kExportName2) {
      setExportName(window_.value(control));
    }
    if (control == docids::kImportPath || control == docids::kImportPath2) {
      setImportPath(window_.value(control));
    }
  }

  void setExportName(const std::string& name) {
    // The cut text goes to the state and to both entries; an entry that already shows it is left
    // alone.
    const std::string cut = text::left(name, kMaxFileName);
    documents::exchangeState().exportFilePath = cut;
    for (const char* id : {docids::kExportName, docids::kExportName2}) {
      if (window_.value(id) != cut) window_.setValue(id, cut);
    }
  }

  void setImportPath(const std::string& path) {
    const std::string cut = text::left(path, kMaxFileName);
    // Only the state loses trailing blanks; the entries keep them as typed.
    documents::exchangeState().importFilePath = text::trimEnd(cut);
    for (const char* id : {docids::kImportPath, docids::kImportPath2}) {
      if (window_.value(id) != cut) window_.setValue(id, cut);
    }
  }

  void chooseFile(bool save) {
    const char* entry = save ? docids::kExportName : docids::kImportPath;
    FileDialogSpec spec{.title = s(texts::kSaveTitle),
                        .filter = s(texts::kTextFilter),
                        .save = save,
                        .defaultName = window_.value(entry)};
    auto chosen = hostRuntime().toolkit().fileDialog(spec);
    // A cancelled dialog, an empty name or a bare ".txt" leaves the present name untouched.
    if (!chosen || chosen->empty() || *chosen == ".txt") return;
    const std::string name = withTextSuffix(*chosen);
    if (save) {
      setExportName(name);
    } else {
      setImportPath(name);
    }
  }

  // The button and its key hint are shown and hidden together.
  void showBack(bool shown) {
    window_.setVisible(docids::kBack, shown);
    window_.setVisible(docids::kBackHint, shown);
  }

  // One button serves all pages, so its meaning depends on the page shown. On the choice page
  // nothing happens until one of the two choices is marked.
  void next() {
    switch (window_.currentPage()) {
      case kDocPageIntro:
        showBack(true);
        window_.showPage(kDocPageChoice);
        return;
      case kDocPagePositionsExport:
      case kDocPageDocumentsExport:
        return runExport();
      case kDocPagePositionsImport:
      case kDocPageDocumentsImport:
        return previewFile();
      case kDocPageExportRunning:
        return afterExport();
      case kDocPageFileInfo:
        return runImport();
      case kDocPageImportRunning:
        if (window_.checked(docids::kOpenLog)) openLog();
        return;
      case kDocPageChoice:
        if (window_.choice(docids::kChoice) == kChooseExport) window_.showPage(kDocPageDocumentsExport);
        if (window_.choice(docids::kChoice) == kChooseImport) window_.showPage(kDocPageDocumentsImport);
        return;
      default:
        return;
    }
  }

  void runExport() {
    HostRuntime& host = hostRuntime();
    documents::DocumentExchangeState& st = documents::exchangeState();
    // Remembered before the page changes: it tells which of the two entries to read and, at the
    // end, whether Cancel is relabelled.
    const int page = window_.currentPage();
    setExportName(
        window_.value(page == kDocPagePositionsExport ? docids::kExportName : docids::kExportName2));
    // A copy, because setExportName then overwrites the state field it came from. A name of blanks
    // only stops here, before any page or button changes.
    const std::string name = text::trimEnd(st.exportFilePath);
    if (text::trim(name).empty()) return host.warning(texts::kNoFileName);
    setExportName(withTextSuffix(name));

    window_.setText(docids::kExportTitle, s(doctexts::kExportRunning));
    window_.setVisible(docids::kAfterExport, false);
    window_.showPage(kDocPageExportRunning);
    window_.setEnabled(docids::kNext, false);
    window_.setEnabled(docids::kCancel, false);
    showBack(false);

    // The stop code is shared between runs; a stop left from an earlier job would make this one be
    // reported as interrupted.
    exchange::stopCode() = exchange::kRunning;
    const JobOutcome outcome = drivers_.runExport ? drivers_.runExport() : JobOutcome::Failed;
    // A job that failed without the user's stop has not written its file
    // either: it is reported as interrupted, never as done.
    const bool finished = outcome == JobOutcome::Finished && exchange::stopCode() != exchange::kStoppedByUser;

    window_.setVisible(docids::kAfterExport, true);
    window_.setEnabled(docids::kNext, true);
    window_.setText(docids::kNext, s(doctexts::kExecute));
    window_.setEnabled(docids::kCancel, true);
    window_.setText(docids::kExportTitle, s(finished ? doctexts::kExportFinished : doctexts::kExportStopped));
    if (page == kDocPagePositionsExport) window_.setText(docids::kCancel, s(doctexts::kFinish));
  }

  // Only the closing choice ends the wizard; after opening the help or the exported file the page
  // stays, and another action can be chosen.
  void afterExport() {
    switch (window_.choice(docids::kAfterExport)) {
      case kCloseWizard:
        window_.close(1);
        return;
      case kExportHelp:
        hostRuntime().openDocument(joinPath(session().GLO_LOCALPATH, texts::kHelpFileName));
        return;
      case kOpenExportFile:
        hostRuntime().openDocument(documents::exchangeState().exportFilePath);
        return;
      default:
        return;
    }
  }

  void previewFile() {
    HostRuntime& host = hostRuntime();
    documents::DocumentExchangeState& st = documents::exchangeState();
    setImportPath(window_.value(window_.currentPage() == kDocPagePositionsImport ? docids::kImportPath
                                                                                 : docids::kImportPath2));
    const std::string path = st.importFilePath;
    // The name check comes first because the preview needs a file that exists and can be read. On
    // failure the user stays on the import page.
    if (Status checked = checkImportFileName(path); !checked) return host.warning(checked.message());

    const DocumentFilePreview preview = previewDocumentFile(
        path, databaseVersion(), DocumentModes{.documentMode = st.documentMode, .orderMode = st.orderMode});
    // Overwritten for each file, also with empty values, so names or formats from a file previewed
    // earlier cannot reach the import of this one.
    st.sourceCompanyName = preview.sourceCompany;
    st.sourceWarehouseName = preview.sourceWarehouse;
    st.internetOrderFormat = preview.internetOrderFormat;
    st.shortInternetOrderFormat = preview.shortInternetOrderFormat;
    // The texts go in before the page shows, so that it is laid out for them.
    window_.setText(docids::kFileInformation, preview.information);
    window_.setText(docids::kMismatch, preview.mismatch);
    window_.setText(docids::kNext, s(doctexts::kImport));
    // Next starts the import on this page, so disabling it is what holds back an unreadable, too
    // new or mismatched file; back() enables it again.
    window_.setEnabled(docids::kNext, preview.importable);
    window_.showPage(kDocPageFileInfo);
    showBack(true);
  }

  void runImport() {
    window_.setText(docids::kNext, s(doctexts::kNext));
    window_.setText(docids::kImportTitle, s(doctexts::kImportRunning));
    window_.setVisible(docids::kImportReport, false);
    window_.setVisible(docids::kLogNote, false);
    window_.showPage(kDocPageImportRunning);
    window_.setEnabled(docids::kNext, false);
    window_.setEnabled(docids::kCancel, false);
    showBack(false);

    // Without a driver the page only says that the import is unavailable, and the report and log
    // note stay hidden.
    if (!drivers_.runImport) {
      window_.setText(docids::kImportTitle, s(doctexts::kImportUnavailable));
    } else {
      exchange::stopCode() = exchange::kRunning;
      const DocumentImportSummary summary = drivers_.runImport(window_.checked(docids::kSetToday));
      // Both signs must agree: a job that returns Finished after the user's stop still counts as
      // stopped. The report is shown in either case when it has text.
      const bool finished =
          summary.outcome == JobOutcome::Finished && exchange::stopCode() != exchange::kStoppedByUser;
      window_.setText(docids::kImportTitle,
                      s(finished ? doctexts::kImportFinished : doctexts::kImportStopped));
      window_.setVisible(docids::kLogNote, true);
      if (!summary.report.empty()) {
        window_.setText(docids::kImportReport, text::left(summary.report, kMaxReport));
        window_.setVisible(docids::kImportReport, true);
      }
    }
    window_.setEnabled(docids::kNext, true);
    window_.setEnabled(docids::kBack, true);
    window_.setEnabled(docids::kCancel, true);
    window_.setText(docids::kNext, s(doctexts::kExecute));
    // The import cannot be started again from this page: Next disappears and Cancel, now labelled
    // as the finish, is the way out.
    window_.setVisible(docids::kNext, false);
    window_.setVisible(docids::kNextHint, false);
    window_.setText(docids::kCancel, s(doctexts::kFinish));
  }

  void back() {
    const documents::DocumentExchangeState& st = documents::exchangeState();
    switch (window_.currentPage()) {
      case kDocPagePositionsExport:
      case kDocPagePositionsImport:
      case kDocPageChoice:
        window_.showPage(kDocPageIntro);
        showBack(false);
        return;
      case kDocPageFileInfo:
        window_.setText(docids::kMismatch, "");
        // A file for a whole documents or orders import came from page 9.
        window_.showPage(st.documentMode == 1 || st.orderMode == 1 ? kDocPageDocumentsImport
                                                                   : kDocPagePositionsImport);
        showBack(false);
        // Undoes what previewFile did to the button, so another file can be checked even after one
        // that was refused.
        window_.setText(docids::kNext, s(doctexts::kNext));
        window_.setEnabled(docids::kNext, true);
        return;
      default:
        return;
    }
  }

  void cancel() {
    // The log is opened here because this button ends the import page; on other pages the mark is
    // ignored.
    if (window_.currentPage() == kDocPageImportRunning && window_.checked(docids::kOpenLog)) openLog();
    window_.close(1);
  }

  // The log at its full path: the import writes it into GLO_CUTEMP.
  static void openLog() { hostRuntime().openDocument(import::ImportLog::defaultPath()); }

  std::int32_t kind_;
  double id_;
  std::uint8_t action_;
  const DocumentWizardDrivers& drivers_;
  Window window_;
};

}  // namespace

DocumentWizardState& documentWizardState() {
  // Each thread has its own copy, which keeps the last receipt flag after the wizard closes, until
  // the next run on that thread sets it anew.
  thread_local DocumentWizardState state;
  return state;
}

int runImportEksportPozycje(std::int32_t kind, double id, std::uint8_t action,
                            const DocumentWizardDrivers& drivers) {
  DocumentWizard wizard(kind, id, action, drivers);
  return wizard.run();
}

}  // namespace travex::wizard
