/*
 * Drives the two-page export window from opening to its response. The constructor builds the
 * controls and routes their events; run() checks the kind and loads the default profile before it
 * enters the window's loop. The next button on page 1 starts the export: the marks are read into
 * entries_, each entry gets a name from the database and a file through the driver, and the marks
 * are rewritten from entries_. The list, the preview and the browser button then work from
 * entries_ and from current_, the path in view. Each change of the profile is followed by
 * refreshCaptions, so that the dialect follows it.
 */
#include "module/xml/xml_export_window.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/utf8.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/kernel/sql_text.hpp"
#include "module/kernel/window_frame.hpp"
#include "module/xml/xml_export_window_texts.hpp"
#include "module/xml/xml_profile.hpp"

namespace travex::xml {
namespace {

namespace ids = exportids;
namespace texts = exporttexts;

// Limits in characters, applied by cutting the text rather than refusing it.
constexpr std::size_t kFolderChars = 260;
constexpr std::size_t kNumberChars = 29;
constexpr std::size_t kPreviewChars = 200000;
// Enough bytes for kPreviewChars characters: none takes more than four.
constexpr std::size_t kPreviewBytes = 4 * kPreviewChars;

// The host windows whose sort order is saved for the user on opening.
constexpr std::string_view kSortedWindows[] = {"Dokument_Handlowy_Upd", "Zamowienie_Upd", "Zamowienie_Upd2"};

std::string s(std::string_view v) { return std::string(v); }

// One marked document. Its index in entries_ plus one is both its row in the list and the position
// given to the file-name procedure, so the order must not change during a run.
struct Entry {
  std::int32_t id = 0;
  std::string number;
  std::string path;  // empty when no file was made for the document
};

// The kind's codes: its selection usage (also the kind of its default
// profile) and its kind for the file-name procedure.
struct KindCodes {
  int usage;
  int nameKind;
};

// Adds a slash only where one is missing: "out" and "a.xml" give "out/a.xml", and so do "out/" and
// "a.xml". An empty folder gives the bare name.
std::string joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  return out + s(name);
}

// The file's text as the window shows it: its lines, each followed by
// CR LF, decoded from UTF-8 (a byte that is not UTF-8 shows as '?'), at
// most kPreviewChars characters.
std::string previewText(const std::string& bytes) {
  std::string joined;
  // The extra sixteenth leaves room for the CR added to lines that end in LF alone.
  joined.reserve(bytes.size() + bytes.size() / 16);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    // The last line may lack its line feed and still gets CR LF: "a\nb" becomes "a\r\nb\r\n".
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    // A CR already there is dropped first, or a CR LF file would end its lines with two.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    joined.append(line);
    joined += "\r\n";
    start = next;
  }
  std::string decoded;
  decoded.reserve(joined.size());
  for (std::size_t i = 0; i < joined.size();) {
    const utf8::Decoded d = utf8::decode(joined, i);
    if (d.valid) {
      decoded.append(joined, i, d.length);
    } else {
      decoded += '?';
    }
    // The step also applies to an invalid byte, so the decoder has to report a length of at least
    // one there or the loop would not end.
    i += d.length;
  }
  return text::left(decoded, kPreviewChars);
}

// The preview's rows: one per line, without the characters a row cannot
// show as they are.
std::vector<std::string> previewRows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // The cut at kPreviewChars can leave the last line without its line break; it still becomes a
    // row. If the cut fell between CR and LF, the lone CR is turned into a space below.
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    for (char& c : row) {
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    rows.push_back(std::move(row));
    // Steps over the CR LF. Text that ends in one adds no empty row, since start is then equal to
    // the size; after an unfinished last line it lies beyond the size and the loop ends as well.
    start = end + 2;
  }
  return rows;
}

// A tab inside a value would start another column.
std::string cell(std::string value) {
  for (char& c : value) {
    if (c == '\t') c = ' ';
  }
  return value;
}

// The tab separates the list's two columns, so the values must have lost theirs before they are
// joined.
std::string listRow(const Entry& e) { return cell(e.number) + "\t" + cell(e.path); }

void text(Window& w, std::string id, std::string_view t, int page) {
  w.add(Control{.id = std::move(id), .kind = ControlKind::Text, .text = s(t), .page = page});
}

// Adds the controls in display order. The header and the profile name start out empty and are
// filled by refreshCaptions, which has to run before the window is shown.
void buildWindow(Window& w, bool orders) {
  w.add(Control{.id = ids::kHeader, .kind = ControlKind::Text});
  w.add(Control{.id = ids::kSheet,
                .kind = ControlKind::PageSheet,
                .value = "1",
                .options = {s(texts::kPage1), s(texts::kPage2)}});

  text(w, "INFORMACJA1", texts::kInfo1, kXmlPageOptions);
  text(w, "INFORMACJA2", texts::kInfo2, kXmlPageOptions);
  // Hidden for orders, and runExport does not read it for them either.
  w.add(Control{.id = ids::kDuplicate,
                .kind = ControlKind::CheckBox,
                .text = s(texts::kDuplicate),
                .value = "0",
                .visible = !orders,
                .page = kXmlPageOptions});
  // Before the folder box: a check box after it would sit inside the box.
  w.add(Control{.id = ids::kStyle,
                .kind = ControlKind::CheckBox,
                .text = s(texts::kStyle),
                .value = "0",
                .page = kXmlPageOptions});
  w.add(Control{.id = ids::kFolderGroup,
                .kind = ControlKind::GroupBox,
                .text = s(orders ? texts::kOrderFolder : texts::kInvoiceFolder),
                .page = kXmlPageOptions});
  w.add(Control{.id = ids::kFolder,
                .kind = ControlKind::Entry,
                .text = s(texts::kFolderLabel),
                .page = kXmlPageOptions});
  w.add(Control{.id = ids::kFolderButton,
                .kind = ControlKind::Button,
                .text = s(texts::kFolderButton),
                .page = kXmlPageOptions});
  w.add(Control{.id = "GRUPA_WARIANT",
                .kind = ControlKind::GroupBox,
                .text = s(texts::kProfileGroup),
                .page = kXmlPageOptions});
  text(w, ids::kProfileName, "", kXmlPageOptions);
  w.add(Control{.id = ids::kChooseProfile,
                .kind = ControlKind::Button,
                .text = s(texts::kChooseProfile),
                .hint = "Ctrl+W",
                .page = kXmlPageOptions});
  w.add(Control{.id = ids::kCancelProfile,
                .kind = ControlKind::Button,
                .text = s(texts::kCancelProfile),
                .hint = "Ctrl+X",
                .page = kXmlPageOptions});

  text(w, ids::kRunTitle, texts::kRunning, kXmlPageResults);
  w.add(Control{.id = ids::kList,
                .kind = ControlKind::List,
                .value = "0",
                .page = kXmlPageResults,
                .columns = {s(texts::kNumberColumn), s(texts::kFileColumn)}});
  w.add(Control{.id = ids::kPreview, .kind = ControlKind::List, .value = "0", .page = kXmlPageResults});

  w.add(Control{.id = ids::kNext, .kind = ControlKind::Button, .text = s(texts::kNext), .hint = "F10"});
  // Stays hidden until an export starts, because there is no file to open before that.
  w.add(Control{
      .id = ids::kBrowser, .kind = ControlKind::Button, .text = s(texts::kBrowser), .visible = false});
  w.add(Control{.id = ids::kCancel, .kind = ControlKind::Button, .text = s(texts::kCancel), .hint = "Esc"});
}

// One opening of the window: construct it, then call run() once. The event handlers hold this
// object's address, so it must stay where it is for as long as the window can raise events.
class XmlExportWindow {
 public:
  // A kind other than 1 or 2 is built as an invoice window, but valid_ keeps run() from showing
  // it. The drivers are kept by reference and must outlive this object.
  XmlExportWindow(std::uint8_t kind, const XmlExportDrivers& drivers)
      : kind_(kind == 2 ? XmlDocumentKind::Order : XmlDocumentKind::Invoice),
        valid_(kind == 1 || kind == 2),
        drivers_(drivers),
        window_(s(texts::kWindowName), s(texts::kTitle)) {
    buildWindow(window_, orders());
    window_.onAccepted = [this](Window&, const std::string& control) { accepted(control); };
    window_.onSelected = [this](Window&, const std::string& control) { selected(control); };
    // Closing is allowed at any time.
    window_.onCloseRequest = [](Window&) { return true; };
  }

  // Opens the window and returns its response, or 0 when the kind is unknown or the default
  // profile cannot be loaded. The frame's scope ends before the response is stored, and the SQL
  // result is closed on each of these ways out.
  int run(std::uint8_t kind) {
    HostRuntime& host = hostRuntime();
    int result = 0;
    {
      WindowFrame frame(window_);
      if (!valid_) {
        errorReporter().report("XMLEXPORT: rodzaj " + std::to_string(kind) +
                               " nie jest ani fakturą (1), ani zamówieniem (2)");
      } else if (Status loaded = loadDefaultProfile(profile_, codes().usage); !loaded) {
        host.warning(loaded.message());
      } else {
        // Both steps come before the loop: the sort orders are saved once per opening, and the
        // captions need the profile just loaded.
        saveSortOrders();
        refreshCaptions();
        result = frame.run();
      }
      host.closeSql();
    }
    // Also written when the window was not shown, so the host does not read the response of an
    // earlier window.
    session().GLOBALRESPONSE = static_cast<std::uint8_t>(result);
    return result;
  }

 private:
  bool orders() const { return kind_ == XmlDocumentKind::Order; }
  // The procedure's kind runs opposite to the window's: invoices are window kind 1 but name kind
  // 2, orders are window kind 2 but name kind 1.
  KindCodes codes() const { return orders() ? KindCodes{kOrderProfiles, 1} : KindCodes{kInvoiceProfiles, 2}; }

  // Routes a pressed button or a double click by control id. Ids not handled here fall through
  // without effect.
  void accepted(const std::string& control) {
    if (control == ids::kNext) {
      // The same button starts the export on page 1 and closes the window with 1 on page 2.
      if (window_.currentPage() == kXmlPageOptions) return runExport();
      return window_.close(1);
    }
    // Cancelling answers 1 once an export has been started, even one that was interrupted, since
    // files may already exist by then.
    if (control == ids::kCancel) return window_.close(exported_ ? 1 : 0);
    if (control == ids::kFolderButton) return chooseFolder();
    if (control == ids::kChooseProfile) {
      // The captions are refreshed whatever the dialog did to the profile; if it changed nothing
      // they are simply set again.
      chooseProfile(profile_);
      return refreshCaptions();
    }
    if (control == ids::kCancelProfile) {
      profile_.clear();
      return refreshCaptions();
    }
    if (control == ids::kBrowser) return open(current_);
    if (control == ids::kList) {
      // A double click: the entry's file with its default program.
      if (const Entry* e = chosenEntry()) {
        // The browser button follows the last entry chosen, so current_ is set before the file is
        // opened.
        current_ = e->path;
        open(current_);
      }
    }
  }

  void selected(const std::string& control) {
    if (control != ids::kList) return;
    const Entry* e = chosenEntry();
    if (!e) return;
    current_ = e->path;
    // A document without a file clears the preview; going on to preview() would warn that a file
    // could not be opened.
    if (current_.empty()) return showPreview({});
    preview(current_);
  }

  const Entry* chosenEntry() const {
    const int row = window_.choice(ids::kList);
    // List choices count from 1 and 0 means none, so row 3 is entries_[2]. A row beyond the list
    // gives null. The pointer holds only until entries_ changes.
    if (row < 1 || static_cast<std::size_t>(row) > entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(row - 1)];
  }

  // The dialect may change with the profile; the title and the header
  // line name it. The name shown is always the profile in force.
  void refreshCaptions() {
    // Has to come before the lines below, which read the dialect it sets.
    refreshDialect(profile_);
    window_.setTitle(s(texts::kTitle) + xmlDialect());
    window_.setText(ids::kHeader,
                    orders() ? s(texts::kOrdersHeader) : s(texts::kInvoicesHeader) + xmlDialect());
    window_.setText(ids::kProfileName, profile_.name);
  }

  // The sort order of the host's document windows, saved for the user.
  static void saveSortOrders() {
    HostRuntime& host = hostRuntime();
    const SqlId user = SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA);
    for (std::string_view w : kSortedWindows) {
      // The order is read from the host and stored under the user's id. A failure for one window
      // does not keep the others from being saved.
      const std::string value = host.windowParameter("sortowanie", w);
      ignoreFailure(sql::exec(Sql("call RM_ZapiszParamOkna(") + Sql::quoted(w) + Sql(", 'sortowanie', ") +
                              user + Sql(", ") + Sql::quoted(value) + Sql(")")),
                    "a sort order not saved only changes the order of the host's lists");
    }
  }

  void chooseFolder() {
    auto chosen = hostRuntime().toolkit().folderDialog(
        FolderDialogSpec{.title = s(texts::kFolderTitle), .folder = text::trim(window_.value(ids::kFolder))});
    // A cancelled dialog leaves the folder as it was.
    if (!chosen) return;
    window_.setValue(ids::kFolder, text::left(text::trim(*chosen), kFolderChars));
  }

  void open(const std::string& path) {
    // The host's open action takes the path as one argument: no shell
    // ever sees it.
    if (!path.empty()) hostRuntime().openDocument(path);
  }

  // Runs the whole export on page 2: reads the marks, names and writes a file for each document,
  // marks the documents again and shows the first file. A failure to read the marks or to compute
  // a name goes to interrupted() and never reaches markAgain(), so the marks in the database stay
  // as they are.
  void runExport() {
    HostRuntime& host = hostRuntime();
    // Cut first and trimmed after, so that spaces left at the end by the cut go too.
    const std::string folder = text::trim(text::left(window_.value(ids::kFolder), kFolderChars));
    // Checked before the page changes, so the user is still at the folder field when warned.
    if (folder.empty()) return host.warning(texts::kNoFolder);

    window_.showPage(kXmlPageResults);
    window_.setText(ids::kRunTitle, s(texts::kRunning));
    window_.setVisible(ids::kBrowser, true);
    // Set before the first database call, so that even an interrupted run counts as an export when
    // the window is cancelled.
    exported_ = true;
    // The entries, the path and the list choice are emptied together: the choice is an index into
    // entries_ and current_ is a path taken from it.
    entries_.clear();
    current_.clear();
    window_.setChoice(ids::kList, 0);
    showEntries();
    showPreview({});

    if (!readMarked()) return interrupted();
    bool skipped = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      // Positions count from 1, and a document skipped below still uses its own: if the second of
      // three is skipped, the third keeps position 3.
      const std::string name = text::trim(fileName(e.id, static_cast<int>(i + 1)));
      // fileName() returns only text, so a failed call shows solely in the host's error code,
      // which must be read before the name is used.
      if (host.errorCode() != 0) {
        host.warning(host.errorText());
        host.closeSql();
        return interrupted();
      }
      // A name that is not one plain file name could leave the folder:
      // that document gets no file.
      if (!isPlainFileName(name)) {
        // The path stays empty, which marks the entry as having no file. One warning after the
        // loop covers all skipped documents.
        skipped = true;
        continue;
      }
      e.path = joinPath(folder, name);
      const XmlDocumentExport request{.kind = kind_,
                                      .id = e.id,
                                      .path = e.path,
                                      .profile = &profile_,
                                      .options = {.duplicate = !orders() && window_.checked(ids::kDuplicate),
                                                  .style = window_.checked(ids::kStyle)}};
      // A file that could not be written keeps its entry: the document
      // is marked again and the preview tells what became of the file.
      if (drivers_.exportDocument) (void)drivers_.exportDocument(request);
    }
    // Shown before the marks are rewritten, so the list has its paths even if that step fails.
    showEntries();
    // On false the window has already been closed, so nothing more is done with it.
    if (!markAgain()) return;

    if (entries_.empty() || skipped) host.warning(texts::kBadFileName);
    // Selects the first document that has a path: if the first was skipped and the second was not,
    // row 2 is chosen.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].path.empty()) continue;
      current_ = entries_[i].path;
      window_.setChoice(ids::kList, static_cast<int>(i + 1));
      break;
    }
    // The preview is filled here directly and does not rely on a selection event from the list.
    if (!current_.empty()) preview(current_);
    window_.setText(ids::kRunTitle, s(texts::kFinished));
    // The button now finishes, in line with what accepted() does with it on page 2.
    window_.setText(ids::kNext, s(texts::kFinish));
  }

  // Ends a run that could not go on. Entries handled before the failure keep their paths in the
  // list, the later ones show none, and the next button closes the window.
  void interrupted() {
    showEntries();
    window_.setText(ids::kRunTitle, s(texts::kInterrupted));
    window_.setText(ids::kNext, s(texts::kFinish));
  }

  // The user's marked documents of the kind, in the order the query gives.
  bool readMarked() {
    HostRuntime& host = hostRuntime();
    const SqlId user = SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA);
    // The join drops marks whose document no longer exists. The usage numbers here must agree with
    // the ones markAgain() deletes and inserts.
    const Sql query = orders()
                          ? Sql("SELECT ZAZ.ID, ZAM.NUMER FROM ZAZNACZONE ZAZ, ZAMOWIENIE ZAM WHERE "
                                "ZAZ.ID=ZAM.ID_ZAMOWIENIA AND ZAZ.UZYCIE=202 AND ZAZ.ID_SESJI=") +
                                user
                          : Sql("SELECT ZAZ.ID, HAN.NUMER FROM ZAZNACZONE ZAZ, DOKUMENT_HANDLOWY HAN WHERE "
                                "ZAZ.ID=HAN.ID_DOKUMENTU_HANDLOWEGO AND ZAZ.UZYCIE=4 AND ZAZ.ID_SESJI=") +
                                user;
    if (sql::execSql(query) != 0) {
      // Orders show the failure through the fatal-error prompt and invoices as a warning; in both
      // cases the run is interrupted, whatever the prompt's answer.
      if (orders()) {
        (void)host.fatalError(host.errorText());
      } else {
        host.warning(host.errorText());
      }
      host.closeSql();
      return false;
    }
    while (host.nextRow() == 0) {
      const std::string id = text::trim(host.vax().field(0));
      const long long value = SqlId::parse(id) ? std::atoll(id.c_str()) : 0;
      // Text that is no id counts as 0 and is passed over, as is anything above INT32_MAX:
      // 2147483648 would not fit, so the narrowing below is exact.
      if (value <= 0 || value > INT32_MAX) continue;
      entries_.push_back(Entry{.id = static_cast<std::int32_t>(value),
                               .number = text::left(text::trimEnd(host.vax().field(1)), kNumberChars),
                               .path = {}});
    }
    // Closed before the export loop, which runs its own statements through the same host record.
    host.closeSql();
    return true;
  }

  // AL_XMLObliczNazwePliku; a failure leaves its code in the host runtime.
  std::string fileName(std::int32_t id, int position) {
    const Session& g = session();
    // Only orders have the trailing spaces removed from the profile text.
    const std::string profile = orders() ? text::trimEnd(profile_.text) : profile_.text;
    return sql::funcSql(Sql("CALL  AL_XMLObliczNazwePliku(") + SqlId::of(id) + Sql(", ") +
                        SqlId::ofHost(g.GLO_ID_FIRMY) + Sql(", ") + Sql::integer(position) + Sql(", ") +
                        Sql::integer(codes().nameKind) + Sql(", ") + Sql::quoted(profile) + Sql(")"));
  }

  // The kind's marks become the documents of the list. All or nothing: a
  // failure leaves the marks as they were. False when the user chose to
  // end the program.
  bool markAgain() {
    HostRuntime& host = hostRuntime();
    SqlGateway& gateway = host.gateway();
    const SqlId user = SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA);
    // A transaction is opened only when none is running. Inside a caller's transaction nothing is
    // committed or rolled back here; that remains with the caller.
    const bool own = !gateway.inTransaction();
    Status done = own ? gateway.begin(TransactionKind::Write) : Status::ok();
    if (done) {
      // The old marks go first, so that inserting the entries does not add a second mark for the
      // same document.
      done = sql::exec(orders() ? Sql("DELETE FROM ZAZNACZONE WHERE UZYCIE=202 AND ID_SESJI=") + user
                                : Sql("DELETE ZAZNACZONE WHERE UZYCIE=4 AND ID_SESJI=") + user);
    }
    for (const Entry& e : entries_) {
      // Stops at the first failure and keeps its status, whose message is shown below.
      if (!done) break;
      done = sql::exec(Sql("INSERT INTO ZAZNACZONE(ID_SESJI, UZYCIE, ID) VALUES (") + user + Sql(", ") +
                       Sql::integer(codes().usage) + Sql(", ") + SqlId::of(e.id) + Sql(")"));
    }
    // Asked again because a failed begin leaves no transaction to end.
    if (own && gateway.inTransaction()) {
      // A failed commit turns the status into a failure, which the next line then rolls back.
      if (done) done = gateway.commit();
      if (!done) ignoreFailure(gateway.rollback(), "the failure is shown; the marks stay as they were");
    }
    if (done) return true;
    // When the prompt lets the user go on, the run finishes as usual although the marks were not
    // rewritten. Otherwise the window closes with 1, because the files have been written by then.
    if (host.fatalError(done.message())) return true;
    window_.close(1);
    return false;
  }

  // Shows the start of a file, or clears the preview and warns when it cannot be opened.
  void preview(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // Only a regular file is opened, so a folder of that name ends in the warning. With the error
    // code passed in, a missing path gives false and throws nothing.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
      showPreview({});
      hostRuntime().warning(s(texts::kOpenFailed) + path + "!");
      return;
    }
    std::string bytes(kPreviewBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short file ends the read early, which is normal here: for 1,200 bytes the buffer shrinks
    // from 800,000 to 1,200. In a longer file a character cut at the end lies beyond the 200,000
    // that are shown.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    showPreview(previewText(bytes));
  }

  void showPreview(const std::string& text) { window_.setOptions(ids::kPreview, previewRows(text)); }

  // Rebuilds the list from entries_ in the same order, which chosenEntry() relies on to turn a row
  // into an entry.
  void showEntries() {
    std::vector<std::string> rows;
    rows.reserve(entries_.size());
    for (const Entry& e : entries_) rows.push_back(listRow(e));
    window_.setOptions(ids::kList, std::move(rows));
  }

  XmlDocumentKind kind_;
  bool valid_;
  // Not owned; the caller of runXmlExport keeps it alive for the whole run.
  const XmlExportDrivers& drivers_;
  Window window_;
  // The profile in force. The driver gets a pointer to it, so it must not change while documents
  // are being exported.
  XmlProfile profile_;
  std::vector<Entry> entries_;
  // The path the browser button opens; empty when the chosen document has no file.
  std::string current_;
  bool exported_ = false;
};

}  // namespace

// Checks byte by byte: "FV_1.xml" passes, "a/b.xml" and ".." do not. The backslash is refused on
// each platform, not just where it separates folders.
bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Without the cast, the bytes of a Polish letter in UTF-8 would be negative where char is
    // signed, fall below 0x20 and be refused.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

XmlExportDrivers defaultXmlExportDrivers() {
  XmlExportDrivers d;
  d.exportDocument = exportXmlDocument;
  return d;
}

// The window object lives just for this call, and so does its reference to the drivers.
int runXmlExport(std::uint8_t kind, const XmlExportDrivers& drivers) {
  XmlExportWindow window(kind, drivers);
  return window.run(kind);
}

}  // namespace travex::xml
