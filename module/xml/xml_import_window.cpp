/*
 * Drives a three-page window that reads an XML document file, shows its text and hands that same
 * text to the import. Every accepted control goes through accepted(); kNext goes on to next(),
 * which picks the step from the current page: readFile() on the first, runImport() on the second,
 * closing on the third. readFile() fills path_ and text_, and runImport() takes text_ from there,
 * so a successful read has to come first. The contractor's choice lives both in profile_, which
 * the import gets, and in the profile label, which variantMissing() checks.
 */
#include "module/xml/xml_import_window.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/kernel/sql_text.hpp"
#include "module/kernel/window_frame.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"
#include "module/xml/xml_import_window_texts.hpp"
#include "module/xml/xml_profile.hpp"

namespace travex::xml {
namespace {

namespace ids = importids;
namespace texts = importtexts;

// Applied both to a path picked in the dialog and to one typed into the entry.
constexpr std::size_t kFileChars = 260;
constexpr std::size_t kLogChars = 1999;

std::string s(std::string_view v) { return std::string(v); }

// A text as rows of a list, one per CR LF line; characters a row cannot
// show as they are (a tab would start another column) show as blanks.
std::vector<std::string> rowsOf(std::string_view text) {
  // A closing CR LF adds no empty row: "a\r\nb\r\n" gives a and b, because start then equals the
  // text's size. An empty line in the middle still gives an empty row.
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string row(text.substr(start, end - start));
    for (char& c : row) {
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    rows.push_back(std::move(row));
    // Without a closing CR LF, end is the text's size and start passes it by two, which also ends
    // the loop.
    start = end + 2;
  }
  return rows;
}

void text(Window& w, std::string id, std::string_view t, int page, bool visible = true) {
  w.add(Control{
      .id = std::move(id), .kind = ControlKind::Text, .text = s(t), .visible = visible, .page = page});
}

// The orders flag changes just the header and the caption of the file group; both kinds share the
// other controls and ids.
void buildWindow(Window& w, bool orders) {
  w.add(Control{.id = ids::kHeader,
                .kind = ControlKind::Text,
                .text = s(orders ? texts::kOrderHeader : texts::kInvoiceHeader)});
  w.add(Control{.id = ids::kSheet,
                .kind = ControlKind::PageSheet,
                .value = "1",
                .options = {s(texts::kPage1), s(texts::kPage2), s(texts::kPage3)}});

  text(w, "INFORMACJA1", texts::kInfo1, kXmlImportPageFile);
  text(w, "INFORMACJA2", texts::kInfo2, kXmlImportPageFile);
  w.add(Control{.id = "GRUPA_WARIANT",
                .kind = ControlKind::GroupBox,
                .text = s(texts::kProfileGroup),
                .page = kXmlImportPageFile});
  text(w, ids::kProfileName, "", kXmlImportPageFile);
  w.add(Control{.id = ids::kChooseContractor,
                .kind = ControlKind::Button,
                .text = s(texts::kChooseContractor),
                .hint = "Ctrl+K",
                .page = kXmlImportPageFile});
  w.add(Control{.id = ids::kCancelProfile,
                .kind = ControlKind::Button,
                .text = s(texts::kCancelProfile),
                .hint = "Ctrl+X",
                .page = kXmlImportPageFile});
  w.add(Control{.id = ids::kFileGroup,
                .kind = ControlKind::GroupBox,
                .text = s(orders ? texts::kOrderFile : texts::kInvoiceFile),
                .page = kXmlImportPageFile});
  w.add(Control{.id = ids::kFile,
                .kind = ControlKind::Entry,
                .text = s(texts::kFileLabel),
                .page = kXmlImportPageFile});
  w.add(Control{.id = ids::kFileButton,
                .kind = ControlKind::Button,
                .text = s(texts::kFileButton),
                .page = kXmlImportPageFile});

  text(w, "TYTUL_PODGLADU", texts::kPreviewTitle, kXmlImportPagePreview);
  w.add(Control{.id = ids::kPreview, .kind = ControlKind::List, .value = "0", .page = kXmlImportPagePreview});

  // Controls added hidden are shown by later steps: the animation while the import runs, the log
  // title and list when there is a log, kShowFile once a file was read.
  w.add(Control{.id = ids::kAnimation,
                .kind = ControlKind::Image,
                .text = s(texts::kAnimation),
                .visible = false,
                .page = kXmlImportPageRun});
  text(w, ids::kRunTitle, texts::kRunning, kXmlImportPageRun);
  text(w, ids::kLogTitle, texts::kLogTitle, kXmlImportPageRun, false);
  w.add(Control{
      .id = ids::kLog, .kind = ControlKind::List, .value = "0", .visible = false, .page = kXmlImportPageRun});

  // These buttons name no page, unlike the controls above: next() serves kNext on each of the
  // three pages.
  w.add(Control{.id = ids::kNext, .kind = ControlKind::Button, .text = s(texts::kNext), .hint = "F10"});
  w.add(Control{
      .id = ids::kShowFile, .kind = ControlKind::Button, .text = s(texts::kShowFile), .visible = false});
  w.add(Control{.id = ids::kCancel, .kind = ControlKind::Button, .text = s(texts::kCancel), .hint = "Esc"});
}

// Holds the window, its state and its handlers. The callbacks capture this, so the object has to
// stay where it was built while the window is in use; drivers_ is a reference, so the caller's
// drivers must outlive it.
class XmlImportWindow {
 public:
  // A kind other than 1 or 2 gets the invoice texts and valid_ false; run() then reports it
  // instead of running the frame.
  XmlImportWindow(std::uint8_t kind, const XmlImportDrivers& drivers)
      : kind_(kind == 2 ? XmlDocumentKind::Order : XmlDocumentKind::Invoice),
        valid_(kind == 1 || kind == 2),
        drivers_(drivers),
        window_(s(texts::kWindowName), s(texts::kTitle)) {
    buildWindow(window_, orders());
    window_.onAccepted = [this](Window&, const std::string& control) { accepted(control); };
    // The close box: as "Anuluj".
    window_.onCloseRequest = [this](Window&) {
      clearFlag();
      // Answers 1 once runImport() was entered and 0 before, as kCancel does.
      window_.close(imported_ ? 1 : 0);
      return true;
    };
  }

  int run(std::uint8_t kind) {
    HostRuntime& host = hostRuntime();
    int result = 0;
    {
      // closeSql() runs for a refused kind too, and while the frame still exists; the response is
      // stored after the frame is gone.
      WindowFrame frame(window_);
      if (valid_) {
        result = frame.run();
      } else {
        errorReporter().report("XMLIMPORT: rodzaj " + std::to_string(kind) +
                               " nie jest ani fakturą (1), ani zamówieniem (2)");
      }
      host.closeSql();
    }
    session().GLOBALRESPONSE = static_cast<std::uint8_t>(result);
    return result;
  }

 private:
  bool orders() const { return kind_ == XmlDocumentKind::Order; }

  void accepted(const std::string& control) {
    if (control == ids::kNext) return next();
    if (control == ids::kCancel) {
      clearFlag();
      return window_.close(imported_ ? 1 : 0);
    }
    if (control == ids::kFileButton) return chooseFile();
    if (control == ids::kChooseContractor) return chooseContractor();
    if (control == ids::kCancelProfile) {
      // The label is rewritten along with the profile, since variantMissing() judges by the label.
      profile_.clear();
      return window_.setText(ids::kProfileName, profile_.name);
    }
    if (control == ids::kShowFile && !path_.empty()) hostRuntime().openDocument(path_);
  }

  void clearFlag() {
    // Calling an empty std::function would throw, so a driver left unset is skipped.
    if (drivers_.clearContractorNotFound) drivers_.clearContractorNotFound();
  }

  // "WariantyXML" holding "blokuj" (in any case) makes a contractor with
  // a settings variant a condition of reading and importing.
  bool variantMissing() {
    // A name in the label is enough, and the setting is then not read. With an empty label, a
    // setting of "BLOKUJ" is lowered to "blokuj" and makes the variant required.
    if (!text::trimView(window_.text(ids::kProfileName)).empty()) return false;
    const std::string setting = text::lower(hostRuntime().configValue("WariantyXML", "s"));
    return setting.find("blokuj") != std::string::npos;
  }

  void next() {
    const int page = window_.currentPage();
    // Tested before the variant, so that a missing one cannot hold up closing after an import.
    if (page == kXmlImportPageRun) {
      clearFlag();
      return window_.close(1);
    }
    // Checked before reading and again before importing, by the label as it is at that moment.
    if (variantMissing()) {
      hostRuntime().warning(texts::kVariantRequired);
      return window_.setFocus(ids::kChooseContractor);
    }
    if (page == kXmlImportPageFile) return readFile();
    runImport();
  }

  void chooseFile() {
    auto chosen = hostRuntime().toolkit().fileDialog(
        FileDialogSpec{.title = s(texts::kFileTitle),
                       .filter = s(texts::kFileFilter),
                       .defaultName = text::trim(window_.value(ids::kFile))});
    // A cancelled dialog leaves the entry as it was.
    if (!chosen) return;
    window_.setValue(ids::kFile, text::left(text::trim(*chosen), kFileChars));
  }

  // The host's contractor browser in select mode; the chosen contractor's
  // assigned variant becomes the window's profile.
  void chooseContractor() {
    HostRuntime& host = hostRuntime();
    session().GLOBALREQUEST = 0;
    // Any answer but 1 keeps the profile and label chosen before.
    if (host.browse(HostRuntime::Browser::Contractors) != 1) return;
    const HostRecord& contractor = host.record("KONTRAHENT");
    const std::string id = text::trim(contractor.text("ID_KONTRAHENTA"));
    // An id that SqlId::parse refuses is passed on as 0 and not converted.
    const double value = SqlId::parse(id) ? std::atof(id.c_str()) : 0;
    loadContractorProfile(profile_, value, contractor.text("NAZWA"));
    window_.setText(ids::kProfileName, profile_.name);
  }

  // Page 1: the file as the import takes it, shown on page 2.
  void readFile() {
    HostRuntime& host = hostRuntime();
    // Cut first and trimmed after, so leading blanks count towards the 260 characters.
    const std::string path = text::trim(text::left(window_.value(ids::kFile), kFileChars));
    std::error_code ec;
    // The error_code form does not throw: a missing path, a directory and a failed status query
    // all end in the same warning.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
      return host.warning(cannotOpenFileMessage(path));
    }
    XmlFileText read = readXmlImportFile(
        path, XmlFileReadOptions{.maxChars = kXmlImportTextChars, .renameOrderElements = orders()});
    // A failed read returns before anything is stored, so path_, text_ and the page stay as they
    // were.
    if (read.status != XmlFileReadStatus::Ok) {
      return host.warning(
          fileReadMessage(read.status, path, orders() ? kOrderLoadWarning : kInvoiceLoadWarning));
    }
    // Stored together, so that kShowFile opens the file whose text is previewed and imported.
    path_ = path;
    text_ = std::move(read.text);
    window_.setOptions(ids::kPreview, rowsOf(text_));
    window_.showPage(kXmlImportPagePreview);
    window_.setVisible(ids::kShowFile, true);
    window_.setFocus(ids::kNext);
  }

  // Page 2: the import of the text read, once.
  void runImport() {
    window_.showPage(kXmlImportPageRun);
    window_.setVisible(ids::kAnimation, true);
    // Set before the import starts and whatever it returns, so closing answers 1 for a failed
    // import too.
    imported_ = true;
    // This result stands when no import driver is set.
    XmlImportResult result{XmlImportEnd::Failed, {}};
    // The profile pointer is not null even when no contractor was chosen.
    if (drivers_.importDocument) result = drivers_.importDocument(kind_, text_, &profile_);
    window_.setVisible(ids::kAnimation, false);
    window_.setText(ids::kRunTitle, s(importEndText(result.end)));
    // next() closes the window from this page, so the button's caption changes to match.
    window_.setText(ids::kNext, s(texts::kFinish));
    // Cut before it is split into rows, so the limit of 1999 is on the whole log and not on a row.
    const std::string log = drivers_.importLog ? text::left(drivers_.importLog(), kLogChars) : std::string();
    if (log.empty()) return;
    window_.setOptions(ids::kLog, rowsOf(log));
    window_.setVisible(ids::kLogTitle, true);
    window_.setVisible(ids::kLog, true);
  }

  XmlDocumentKind kind_;
  bool valid_;
  const XmlImportDrivers& drivers_;
  Window window_;
  XmlProfile profile_;
  std::string path_;  // the file read
  std::string text_;  // as read and shown: what the import gets
  bool imported_ = false;
};

}  // namespace

XmlImportDrivers defaultXmlImportDrivers() {
  XmlImportDrivers d;
  d.importDocument = importXmlDocument;
  d.importLog = importLogText;
  d.clearContractorNotFound = clearContractorNotFound;
  return d;
}

// The constructor turns the number into a document kind; run() needs the number itself for its
// error text.
int runXmlImport(std::uint8_t kind, const XmlImportDrivers& drivers) {
  XmlImportWindow window(kind, drivers);
  return window.run(kind);
}

}  // namespace travex::xml
