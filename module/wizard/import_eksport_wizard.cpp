/*
 * Runs the wizard that exports and imports contractors, articles, prices and decrees.
 * runImportEksport creates a Wizard, whose run copies the shared wizardState into the controls,
 * checks the module right and lets the frame run the window. Events arrive in accepted, which
 * either starts a step or copies one control's value into the state. next and back decide by the
 * current page; exportNext and runImport call the given drivers and show the outcome before they
 * return. The result ends up in the session's GLOBALRESPONSE.
 */
#include "module/wizard/import_eksport_wizard.hpp"

#include <chrono>
#include <ctime>
#include <string>

#include "module/exchange/export_options.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"
#include "module/import/import_log.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/kernel/window_frame.hpp"
#include "module/wizard/export_rules.hpp"
#include "module/wizard/import_file_info.hpp"
#include "module/wizard/wizard_state.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "module/wizard/wizard_window.hpp"

namespace travex::wizard {
namespace {

// Both file names are cut to this many characters when they are read from their entries.
constexpr std::size_t kMaxFileName = 260;
// The export page appends ".txt" only to names shorter than this.
constexpr std::size_t kExportSuffixLimit = 254;

std::string s(std::string_view v) { return std::string(v); }

// Text that std::stol cannot read, empty text or a number out of range counts as 0, so a query
// without a usable answer is treated like one that counted nothing.
long countOf(const std::string& value) {
  try {
    return std::stol(text::trim(value));
  } catch (...) {
    return 0;
  }
}

// "MAGeksport__7_3_2024.txt": today's date, numbers without leading zeros.
std::string defaultExportName() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 124 give "3" and
  // "2024".
  return s(texts::kExportFilePrefix) + std::to_string(local.tm_mday) + "_" +
         std::to_string(local.tm_mon + 1) + "_" + std::to_string(local.tm_year + 1900) + ".txt";
}

// An empty folder gives the bare name, and a folder that already ends in a slash gets no second
// one.
std::string joinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return s(name);
  return folder.back() == '/' ? folder + s(name) : folder + "/" + s(name);
}

// Articles of the current warehouse whose substitutes or product components
// belong to another warehouse.
Sql crossWarehouseQuery(const SqlId& warehouse) {
  // EXISTS makes the count one of articles, not of links: an article with three substitutes and a
  // component in other warehouses counts once. Callers need only know whether the result is above
  // 0.
  return "SELECT COUNT(*) FROM ARTYKUL A WHERE A.ID_MAGAZYNU=" + warehouse +
         " AND (EXISTS (SELECT 1 FROM ZAMIENNIK Z, ARTYKUL B WHERE Z.ID_ARTYKULU=A.ID_ARTYKULU"
         " AND B.ID_ARTYKULU=Z.ID_ZAMIENNIKA AND B.ID_MAGAZYNU<>" +
         warehouse +
         ") OR EXISTS (SELECT 1 FROM DEFINICJA_PRODUKTU D, ARTYKUL C WHERE D.ID_ARTYKULU=A.ID_ARTYKULU"
         " AND C.ID_ARTYKULU=D.ID_SKLADNIKA AND C.ID_MAGAZYNU<>" +
         warehouse + "))";
}

// Holds the window and the way through its pages, while the user's choices live in wizardState(),
// outside the object. The window's callbacks capture this, so the object has to stay in place as
// long as the window can raise events.
class Wizard {
 public:
  Wizard(const WizardDrivers& drivers)
      : drivers_(drivers), window_(s(texts::kWindowName), s(texts::kWindowTitle)) {
    buildWizardWindow(window_);
    window_.onAccepted = [this](Window&, const std::string& id) { accepted(id); };
    window_.onOpened = [this](Window&) { opened(); };
    // Returning true lets a request to close the window through without a question.
    window_.onCloseRequest = [](Window&) { return true; };
  }

  int run() {
    HostRuntime& host = hostRuntime();
    WizardState& st = wizardState();
    int result = 0;
    {
      // The inner block destroys the frame before GLOBALRESPONSE is written, and the host hears of
      // the closing while the frame still exists.
      WindowFrame frame(window_, {.exchange = true});
      logPath_ = import::ImportLog::defaultPath();
      if (host.configValue("TerminalGrafika", "u") == "Tak") window_.setVisible(ids::kBanner, false);

      // Marks do not carry over into a new run: the flags become true again only through
      // chooseMarked, so without a new selection an export covers all rows.
      st.markedContractors = false;
      st.markedArticles = false;
      // The rules have to run before showChoice, which only displays what the state holds,
      // including the enabled flags the rules work out.
      applyOpeningRules(st.choice);
      showChoice();
      window_.setChoice(ids::kActivity, static_cast<int>(st.activity));
      window_.setChoice(ids::kAfterExport, static_cast<int>(st.afterExport));
      window_.setValue(ids::kImportFile, st.importFile);
      window_.setChecked(ids::kOpenLog, st.openLog);

      // Without the right the stored value is cleared as well as the box disabled, so a setting
      // left in the state cannot reach the import job. The setChecked calls further down then show
      // the cleared value.
      if (host.right(texts::kRightUpdateCompany) != 1) {
        st.updateCompany = false;
        window_.setEnabled(ids::kUpdateCompany, false);
      }
      if (host.right(texts::kRightUpdateWarehouse) != 1) {
        st.updateWarehouse = false;
        window_.setEnabled(ids::kUpdateWarehouse, false);
      }
      window_.setChecked(ids::kUpdateCompany, st.updateCompany);
      window_.setChecked(ids::kUpdateWarehouse, st.updateWarehouse);

      // Without the module right the window is not run and the result stays 0; windowClosed is
      // still reported below.
      if (host.right(texts::kRightModule) != 1) {
        host.warning(texts::kNoModuleRight);
      } else {
        result = frame.run();
      }
      host.windowClosed(texts::kHostWindowName);
    }
    session().GLOBALRESPONSE = static_cast<std::uint8_t>(result);
    return result;
  }

 private:
  // Proposes a fresh dated name at each opening, replacing an export file left in the state; the
  // import file, set in run, is kept.
  void opened() {
    WizardState& st = wizardState();
    st.exportFile = joinPath(session().GLO_CUDOCUMENTS, defaultExportName());
    window_.setValue(ids::kExportFile, st.exportFile);
    window_.showPage(kPageIntro);
  }

  // Redraws all boxes and buttons, not just the one that changed, because a rule for one box can
  // alter the value or enabled state of others.
  void showChoice() {
    const ExportChoice& c = wizardState().choice;
    window_.setChecked(ids::kContractors, c.contractors);
    window_.setChecked(ids::kPrices, c.prices);
    window_.setChecked(ids::kArticles, c.articles);
    window_.setChecked(ids::kDecrees, c.decrees);
    window_.setChecked(ids::kAll, c.all);
    window_.setEnabled(ids::kContractors, c.contractorsEnabled);
    window_.setEnabled(ids::kPrices, c.pricesEnabled);
    window_.setEnabled(ids::kArticles, c.articlesEnabled);
    window_.setEnabled(ids::kDecrees, c.decreesEnabled);
    window_.setEnabled(ids::kAll, c.allEnabled);
    window_.setEnabled(ids::kContractorButton, c.contractorButtonEnabled);
    window_.setEnabled(ids::kArticleButton, c.articleButtonEnabled);
  }

  void boxChanged(const std::string& id, ExportBox box) {
    ExportChoice& c = wizardState().choice;
    // The control already holds the user's new value; the rule takes it into the state and adjusts
    // the other boxes, after which the window is brought back in line. The info line comes last
    // since it describes the adjusted choice.
    applyBoxChange(c, box, window_.checked(id));
    showChoice();
    window_.setText(ids::kInfo, s(exportInfoLine(c)));
  }

  void accepted(const std::string& id) {
    WizardState& st = wizardState();
    if (id == ids::kNext) return next();
    if (id == ids::kBack) return back();
    if (id == ids::kFinish) return finish();
    if (id == ids::kHelp) return openHelp();
    if (id == ids::kContractors) return boxChanged(id, ExportBox::Contractors);
    if (id == ids::kPrices) return boxChanged(id, ExportBox::Prices);
    if (id == ids::kArticles) return boxChanged(id, ExportBox::Articles);
    if (id == ids::kDecrees) return boxChanged(id, ExportBox::Decrees);
    if (id == ids::kAll) return boxChanged(id, ExportBox::All);
    if (id == ids::kContractorButton) return chooseMarked(HostRuntime::Browser::Contractors);
    if (id == ids::kArticleButton) return chooseMarked(HostRuntime::Browser::Articles);
    if (id == ids::kExportFileButton) return chooseFile(true);
    if (id == ids::kImportFileButton) return chooseFile(false);
    // From here on the lines only store a value. They do not return, but an id matches one
    // control, so at most one of them takes effect.
    if (id == ids::kActivity) st.activity = static_cast<Activity>(window_.choice(id));
    if (id == ids::kAfterExport) st.afterExport = static_cast<AfterExport>(window_.choice(id));
    if (id == ids::kExportFile) st.exportFile = entryName(id);
    if (id == ids::kImportFile) st.importFile = entryName(id);
    if (id == ids::kOpenLog) st.openLog = window_.checked(id);
    if (id == ids::kUpdateWarehouse) st.updateWarehouse = window_.checked(id);
    if (id == ids::kUpdateCompany) st.updateCompany = window_.checked(id);
  }

  std::string entryName(std::string_view id) const {
    // Cuts first and trims after, so blanks left at the cut go too. Leading blanks stay, and a
    // name of blanks alone becomes empty.
    return text::trimEnd(text::left(window_.value(id), kMaxFileName));
  }

  void chooseMarked(HostRuntime::Browser browser) {
    const bool contractors = browser == HostRuntime::Browser::Contractors;
    HostRuntime& host = hostRuntime();
    session().GLOBALREQUEST = 4;
    bool marked = false;
    // marked stays false unless the browser returns 1 and the user then has at least one marked
    // row. Leaving the browser another way therefore also drops an earlier mark and puts the label
    // back to "all".
    if (host.browse(browser) == 1) {
      const std::string count = sql::funcSql(
          "SELECT COUNT(ID) FROM ZAZNACZONE WHERE UZYCIE=" + (contractors ? Sql("120") : Sql("102")) +
          " AND ID_SESJI=" + SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA));
      marked = countOf(count) >= 1;
    }
    WizardState& st = wizardState();
    if (contractors) {
      st.markedContractors = marked;
      window_.setText(ids::kContractorLabel, s(marked ? texts::kContractorsMarked : texts::kContractorsAll));
    } else {
      st.markedArticles = marked;
      window_.setText(ids::kArticleLabel, s(marked ? texts::kArticlesMarked : texts::kArticlesAll));
    }
  }

  void chooseFile(bool save) {
    const char* entry = save ? ids::kExportFile : ids::kImportFile;
    FileDialogSpec spec{.title = s(save ? texts::kSaveTitle : texts::kOpenTitle),
                        .filter = s(texts::kTextFilter),
                        .save = save,
                        .defaultName = window_.value(entry)};
    auto chosen = hostRuntime().toolkit().fileDialog(spec);
    // A cancelled dialog, an empty name or a bare ".txt" leaves both the entry and the stored name
    // as they were.
    if (!chosen || chosen->empty() || *chosen == ".txt") return;
    std::string name = *chosen;
    // The ending is compared in lower case: "RAPORT.TXT" stays as it is, "raport" becomes
    // "raport.txt".
    if (!text::endsWith(text::lower(name), ".txt") && (!save || text::length(name) < kExportSuffixLimit)) {
      name += ".txt";
    }
    window_.setValue(entry, text::left(name, kMaxFileName));
    if (save) {
      // The state is read back through the entry, so a chosen name is cut and trimmed in the same
      // way as a typed one.
      wizardState().exportFile = entryName(entry);
    } else {
      wizardState().importFile = entryName(entry);
    }
  }

  void next() {
    // One button serves all steps, and the current page decides what it does. Its caption is
    // changed separately by the steps, so a new page needs a case here as well as a fitting
    // caption.
    switch (window_.currentPage()) {
      case kPageIntro:
        window_.setVisible(ids::kBack, true);
        window_.setVisible(ids::kBackHint, true);
        window_.showPage(kPageActivity);
        return;
      case kPageActivity:
        return activityNext();
      case kPageExport:
        return exportNext();
      case kPageImport:
        return importNext();
      case kPageExportRunning:
        return afterExport();
      case kPageFileInfo:
        return runImport();
      default:
        return;
    }
  }

  void activityNext() {
    HostRuntime& host = hostRuntime();
    WizardState& st = wizardState();
    // Reads the control again rather than relying on the stored value. A missing right ends the
    // step with a warning and leaves the page as it is.
    st.activity = static_cast<Activity>(window_.choice(ids::kActivity));
    switch (st.activity) {
      case Activity::Export:
        if (host.right(texts::kRightExport) != 1) return host.warning(texts::kNoExportRight);
        window_.showPage(kPageExport);
        return;
      case Activity::Import:
        if (host.right(texts::kRightImport) != 1) return host.warning(texts::kNoImportRight);
        window_.showPage(kPageImport);
        // Help is offered on the way into the import only; back hides it again when the user
        // returns from the import page.
        window_.setVisible(ids::kHelp, true);
        return;
      case Activity::XmlExport:
        // The XML export has no page of its own: the generator runs if one is set, and the wizard
        // stays on the activity page.
        if (drivers_.xmlGenerator) drivers_.xmlGenerator();
        return;
      case Activity::None:
        return;
    }
  }

  void exportNext() {
    HostRuntime& host = hostRuntime();
    WizardState& st = wizardState();
    const ExportChoice& c = st.choice;
    // Cleared at each attempt, so that an answer given for an earlier export does not widen this
    // one; only the question below can set it.
    st.wholeCompany = false;
    st.exportFile = entryName(ids::kExportFile);
    if (text::trim(st.exportFile).empty()) return host.warning(texts::kNoFileName);
    // Prices alone are not enough, because they are exported only together with contractors.
    if (!c.contractors && !c.articles && !c.decrees) return host.warning(texts::kNoModule);

    if (c.articles) {
      const SqlId warehouse = SqlId::ofHost(session().GLO_ID_MAGAZYNU);
      std::string_view question;
      // At most one question is asked, and links into another warehouse take precedence. With no
      // such links, no marked articles and three warehouses in the company, the second question
      // appears; marked articles or exactly one warehouse skip it.
      if (countOf(sql::funcSql(crossWarehouseQuery(warehouse))) > 0) {
        question = texts::kCrossWarehouseQuestion;
      } else if (!st.markedArticles && countOf(sql::funcSql("SELECT count(*) FROM MAGAZYN WHERE ID_FIRMY=" +
                                                            SqlId::ofHost(session().GLO_ID_FIRMY))) != 1) {
        question = texts::kManyWarehousesQuestion;
      }
      if (!question.empty()) {
        // Only the first button widens the export to the whole company; another answer keeps it to
        // the current warehouse and still goes on with the export.
        st.wholeCompany = host.messageBox(texts::kQuestionCaption, question, texts::kWarehouseButtons) == 1;
      }
    }

    window_.setText(ids::kExportHeading, s(texts::kExportRunning));
    window_.setVisible(ids::kAfterExport, false);
    window_.setVisible(ids::kReplacedNote, false);
    window_.showPage(kPageExportRunning);
    // The driver runs inside this call, so the ways onward are closed first. Next and Finish come
    // back after the job, but Back stays hidden, as back has no step for this page.
    window_.setEnabled(ids::kNext, false);
    window_.setEnabled(ids::kFinish, false);
    window_.setVisible(ids::kBack, false);
    window_.setVisible(ids::kBackHint, false);

    exchange::ExportRequest request;
    request.options.contractors = c.contractors;
    // The state may still hold flags of a module that is switched off, so each dependent option is
    // tied to its module: with contractors off, prices and marked contractors are both sent as
    // false.
    request.options.prices = c.contractors && c.prices;
    request.options.articles = c.articles;
    request.options.decrees = c.decrees;
    request.options.wholeCompany = c.articles && st.wholeCompany;
    request.options.markedContractors = c.contractors && st.markedContractors;
    request.options.markedArticles = c.articles && st.markedArticles;
    request.fileName = st.exportFile;
    request.scope = exchange::sessionScope();
    // Without a driver a default summary takes the place of a result, and the steps below treat it
    // like one.
    const ExportSummary summary = drivers_.runExport ? drivers_.runExport(request) : ExportSummary();
    const JobOutcome outcome = summary.outcome;

    // The heading knows two endings: an outcome other than Finished, a refusal or failure
    // included, reads as stopped.
    window_.setText(ids::kExportHeading,
                    s(outcome == JobOutcome::Finished ? texts::kExportFinished : texts::kExportStopped));
    if (summary.replacedValues > 0) {
      window_.setText(ids::kReplacedNote, s(texts::kReplacedValuesStart) +
                                              std::to_string(summary.replacedValues) +
                                              s(texts::kReplacedValuesEnd));
      window_.setVisible(ids::kReplacedNote, true);
    }
    window_.setVisible(ids::kAfterExport, true);
    window_.setEnabled(ids::kFinish, true);
    // The page is still the export page, so the same button now leads through next to afterExport,
    // which carries out the selected action.
    window_.setText(ids::kNext, s(texts::kExecute));
    window_.setEnabled(ids::kNext, true);
  }

  void afterExport() {
    WizardState& st = wizardState();
    // Opening the file or the help leaves the window as it is, so the user can pick another action
    // afterwards; closing ends the wizard with 1.
    st.afterExport = static_cast<AfterExport>(window_.choice(ids::kAfterExport));
    switch (st.afterExport) {
      case AfterExport::OpenFile:
        hostRuntime().openDocument(st.exportFile);
        return;
      case AfterExport::Help:
        return openHelp();
      case AfterExport::CloseWindow:
        window_.close(1);
        return;
      case AfterExport::None:
        return;
    }
  }

  void importNext() {
    HostRuntime& host = hostRuntime();
    WizardState& st = wizardState();
    st.importFile = entryName(ids::kImportFile);
    // A refused name is reported with the check's own message, and the user stays on the import
    // page to correct it.
    if (Status checked = checkImportFileName(st.importFile); !checked) return host.warning(checked.message());

    const ImportFileInfo info = describeImportFile(st.importFile, databaseVersion());
    window_.setText(ids::kNext, s(texts::kImport));
    window_.setText(ids::kDescription, info.description);
    window_.setText(ids::kUpdateText1, info.firstUpdateText);
    window_.setVisible(ids::kUpdateText1, info.showUpdateTexts);
    window_.setVisible(ids::kUpdateText2, info.showUpdateTexts);
    window_.setVisible(ids::kUpdateWarehouse, info.showUpdateBoxes);
    window_.setVisible(ids::kUpdateCompany, info.showUpdateBoxes);
    // The page is shown even for a file that cannot be imported, so that the user can read why;
    // only the way forward is blocked.
    window_.setEnabled(ids::kNext, info.importable);
    window_.showPage(kPageFileInfo);
  }

  void runImport() {
    WizardState& st = wizardState();
    // The caption goes back to its usual text before the button is hidden, as importNext had
    // changed it to the import caption.
    window_.setText(ids::kNext, s(texts::kNext));
    window_.setText(ids::kImportHeading, s(texts::kImportRunning));
    window_.setVisible(ids::kLogNote, false);
    window_.showPage(kPageImportRunning);
    // Hides the navigation for good: nothing after the import shows these controls again, which
    // leaves Finish as the way on.
    window_.setVisible(ids::kNext, false);
    window_.setVisible(ids::kBack, false);
    window_.setVisible(ids::kBackHint, false);
    window_.setVisible(ids::kNextHint, false);
    window_.setVisible(ids::kCloseHint, false);
    window_.setEnabled(ids::kFinish, false);

    ImportJob job{
        .fileName = st.importFile, .updateWarehouse = st.updateWarehouse, .updateCompany = st.updateCompany};
    // Without a driver the outcome is Failed, so the page ends with the same heading as an
    // interrupted import.
    const JobOutcome outcome = drivers_.runImport ? drivers_.runImport(job) : JobOutcome::Failed;

    window_.setEnabled(ids::kBack, true);
    window_.setEnabled(ids::kFinish, true);
    window_.setText(ids::kImportHeading,
                    s(outcome == JobOutcome::Finished ? texts::kImportFinished : texts::kImportStopped));
    // Shown whatever the outcome, since the log can also explain an import that did not finish.
    window_.setVisible(ids::kLogNote, true);
  }

  void back() {
    // Each case undoes what the step forward changed, so that the page reached looks as it did
    // before. The running pages have no case, which means a started job cannot be stepped back
    // from.
    switch (window_.currentPage()) {
      case kPageActivity:
        // The introduction has no page before it, so the button and its hint disappear until next
        // shows them again.
        window_.setVisible(ids::kBack, false);
        window_.setVisible(ids::kBackHint, false);
        window_.showPage(kPageIntro);
        return;
      case kPageExport:
        window_.setEnabled(ids::kNext, true);
        window_.showPage(kPageActivity);
        return;
      case kPageImport:
        window_.setVisible(ids::kHelp, false);
        window_.showPage(kPageActivity);
        return;
      case kPageFileInfo:
        window_.setText(ids::kNext, s(texts::kNext));
        // importNext disables Next for a file that cannot be imported; without this line the user
        // could return but not go on with another file.
        window_.setEnabled(ids::kNext, true);
        // The update controls may have been hidden for the last file. Showing them again gives a
        // neutral start, and importNext decides anew for the next one.
        window_.setVisible(ids::kUpdateText1, true);
        window_.setVisible(ids::kUpdateText2, true);
        window_.setVisible(ids::kUpdateWarehouse, true);
        window_.setVisible(ids::kUpdateCompany, true);
        window_.setText(ids::kUpdateText1, s(texts::kUpdateText1AfterBack));
        window_.showPage(kPageImport);
        return;
      default:
        return;
    }
  }

  void finish() {
    // The box is read from the window whatever page is current, and the log is opened before the
    // window closes.
    if (window_.checked(ids::kOpenLog)) hostRuntime().openDocument(logPath_);
    window_.close(1);
  }

  void openHelp() { hostRuntime().openDocument(joinPath(session().GLO_LOCALPATH, texts::kHelpFileName)); }

  // Only a reference is kept, so the caller's drivers have to outlive the wizard; runImportEksport
  // ensures this by finishing the run before it returns.
  const WizardDrivers& drivers_;
  Window window_;
  // Set in run before the window starts, since finish needs it to open the log.
  std::string logPath_;
};

}  // namespace

// The wizard lives for this one call, and its result is both returned and stored in the session by
// run.
int runImportEksport(const WizardDrivers& drivers) {
  Wizard wizard(drivers);
  return wizard.run();
}

}  // namespace travex::wizard
