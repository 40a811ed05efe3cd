/*
 * Builds a two-page window and runs it: page 1 asks for the folder, page 2 shows what the export
 * produced. runIntrastatExport checks the right and the marks, fills in the folder and gives both
 * event handlers one shared ExportState. The next button calls runExport while page 1 is shown and
 * closes the window otherwise. List choices are row numbers from 1 that index the state's entries,
 * so the list rows must keep the order of that vector.
 */
#include "module/intrastat/intrastat_export_window.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/intrastat/intrastat_export.hpp"
#include "module/intrastat/ist_file.hpp"
#include "module/kernel/window_frame.hpp"

namespace travex::intrastat {
namespace {

// Counted with text::length, in characters and not in bytes.
constexpr std::size_t kPreviewChars = 200'000;

std::string s(std::string_view v) { return std::string(v); }

// Shares its name with the namespace text. Lookup of a name before :: ignores functions, so
// text::trim still finds the namespace.
void text(Window& w, const char* id, std::string t, int page) {
  w.add(Control{.id = id, .kind = ControlKind::Text, .text = std::move(t), .page = page});
}

// The file's lines joined with CR LF, at most kPreviewChars characters.
bool readPreview(const std::string& path, std::string& out) {
  // Opened in binary so that line ends arrive unchanged; the loop removes a CR itself and so
  // accepts both LF and CR LF files.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  out.clear();
  while (std::getline(in, line)) {
    if (line.ends_with('\r')) line.pop_back();
    // The break goes between lines, so the result has none at its end. While out is still empty
    // none is added, so blank lines at the top of a file leave no trace.
    if (!out.empty()) out += "\r\n";
    out += line;
    // Checked after each whole line: a long line is first added in full, then the text is cut to
    // the limit and reading stops.
    if (text::length(out) >= kPreviewChars) {
      out = text::left(out, kPreviewChars);
      break;
    }
  }
  return true;
}

// Filled by runExport and read by the handlers. currentFile is the path the browser button opens
// and stays empty until an export has returned at least one entry; email is read once, before the
// window opens.
struct ExportState {
  std::vector<ExportEntry> entries;
  std::string currentFile;
  std::string email;
};

// When the file cannot be read, the preview control keeps the text it had.
void preview(Window& w, const std::string& path) {
  std::string shown;
  if (!readPreview(path, shown)) {
    hostRuntime().warning("Błąd otwarcia pliku " + path + "!");
    return;
  }
  w.setText(ids::kPreview, shown);
}

void runExport(Window& w, ExportState& state) {
  const std::string folder = text::trim(w.value(ids::kFolder));
  // A blank folder ends here with page 1 still shown, so the user can correct it and press the
  // button again.
  if (Status s = checkFolder(folder); !s) {
    hostRuntime().warning(s.message());
    return;
  }
  // Page 2 comes up before the export starts, while its heading still reads "Eksport trwa..."; the
  // heading and the button text change only after the list is filled.
  w.showPage(2);
  w.setVisible(ids::kBrowser, true);
  w.setOptions(ids::kList, {});
  auto entries = exportMarkedDeclarations(folder, state.email);
  if (!entries) return;
  state.entries = std::move(*entries);
  std::vector<std::string> rows;
  // Tabs separate the three columns declared for the list: id, document number, file. Entries
  // without a file are listed too, which keeps row n at entries[n - 1].
  for (const ExportEntry& e : state.entries) rows.push_back(e.id + "\t" + e.number + "\t" + e.path);
  w.setOptions(ids::kList, rows);
  if (state.entries.empty()) return;
  w.setChoice(ids::kList, 1);
  state.currentFile = state.entries.front().path;
  preview(w, state.currentFile);
  w.setText(ids::kPageText, "Eksport zakończony!");
  w.setText(ids::kNext, "&Zakończ");
}

}  // namespace

void buildIntrastatExportWindow(Window& w) {
  w.add(Control{
      .id = ids::kSheet, .kind = ControlKind::PageSheet, .value = "1", .options = {"Tab 1", "Tab 2"}});
  text(w, "NAGLOWEK", "Eksport deklaracji Intrastat w formacie XML", 1);
  text(w, "INFO1",
       "Eksport został przygotowany na podstawie \"Specyfikacji XML elektronicznych zgłoszeń INTRASTAT\" w "
       "wersji 1.1.17, opublikowanej przez Ministerstwo Finansów na stronie internetowej:",
       1);
  w.add(Control{.id = ids::kLink, .kind = ControlKind::Button, .text = s(kIstFormatPageAddress), .page = 1});
  text(w, "INFO3",
       "Aby otrzymać zwrotnie potwierdzenie odebrania i rejestracji deklaracji w systemie INTRASTAT w formie "
       "elektronicznych dokumentów ISTA/ISTB proszę pamiętać o podaniu adresu e-mail w danych firmy.",
       1);
  w.add(Control{.id = "GRUPA_KATALOG",
                .kind = ControlKind::GroupBox,
                .text = "Nazwa katalogu na deklaracje Intrastat w formacie XML",
                .page = 1});
  w.add(Control{.id = ids::kFolder, .kind = ControlKind::Entry, .text = "Katalog", .page = 1});
  w.add(Control{.id = ids::kFolderButton, .kind = ControlKind::Button, .text = "...", .page = 1});
  text(w, ids::kPageText, "Eksport trwa...", 2);
  w.add(Control{.id = ids::kList,
                .kind = ControlKind::List,
                .value = "0",
                .page = 2,
                .columns = {"Id", "Numer dokumentu", "Plik"}});
  text(w, ids::kPreview, "", 2);
  // Hidden until runExport shows it, since there is no file to open before that.
  w.add(Control{
      .id = ids::kBrowser, .kind = ControlKind::Button, .text = "Uruchom przeglądarkę", .visible = false});
  // Given no page number because the handler serves it on page 1 and on page 2.
  w.add(Control{.id = ids::kNext, .kind = ControlKind::Button, .text = "&Dalej >"});
  w.add(Control{.id = ids::kCancel, .kind = ControlKind::Button, .text = "&Anuluj", .hint = "Esc"});
}

void runIntrastatExport() {
  HostRuntime& host = hostRuntime();
  if (host.right("ImportEksport") != 1) {
    host.warning("Brak uprawnień do importu/eksportu!");
    return;
  }
  if (host.markedCount(kMarkedDeclarationsUsage) <= 0) {
    host.warning("Proszę zaznaczyć dokumenty Intrastat!");
    return;
  }
  // Both handlers copy the pointer, so entries stored by runExport are the ones the selection
  // handler sees.
  auto state = std::make_shared<ExportState>();
  state->email = intrastatEmail();
  Window w("XMLExport_Intrastat", "Eksport deklaracji Intrastat");
  buildIntrastatExportWindow(w);
  // Set after the build, which adds the folder control.
  w.setValue(ids::kFolder, intrastatFolder());
  w.onAccepted = [state](Window& win, const std::string& id) {
    if (id == ids::kCancel) {
      win.close();
    } else if (id == ids::kNext) {
      if (win.currentPage() == 1) {
        runExport(win, *state);
      } else {
        win.close();
      }
    } else if (id == ids::kFolderButton) {
      auto chosen = hostRuntime().toolkit().folderDialog(
          FolderDialogSpec{.title = "Zapis", .folder = win.value(ids::kFolder)});
      if (chosen) {
        win.setValue(ids::kFolder, *chosen);
        // Only a folder picked in the dialog is stored as the user's setting; a typed one is used
        // for the export but not stored here.
        hostRuntime().setConfigValue(*chosen, "KatExpIntraXML", "u");
      }
    } else if (id == ids::kLink) {
      session().GLO_LASTURL = std::string(kIstFormatPageAddress);
      hostRuntime().openDocument(session().GLO_LASTURL);
    } else if (id == ids::kBrowser) {
      if (!state->currentFile.empty()) hostRuntime().openDocument(state->currentFile);
    } else if (id == ids::kList) {
      const int row = win.choice(ids::kList);
      // Rejects 0, which stands for no row, before subtracting 1: row 1 is entries[0].
      if (row >= 1 && static_cast<std::size_t>(row) <= state->entries.size()) {
        hostRuntime().openDocument(state->entries[static_cast<std::size_t>(row) - 1].path);
      }
    }
  };
  // Selecting a row previews its file and makes it the one the browser button opens; accepting a
  // row, handled above, opens the file directly.
  w.onSelected = [state](Window& win, const std::string& id) {
    if (id != ids::kList) return;
    const int row = win.choice(ids::kList);
    if (row < 1 || static_cast<std::size_t>(row) > state->entries.size()) return;
    state->currentFile = state->entries[static_cast<std::size_t>(row) - 1].path;
    preview(win, state->currentFile);
  };
  WindowFrame frame(w);
  (void)frame.run();  // the window's result carries nothing
}

}  // namespace travex::intrastat
