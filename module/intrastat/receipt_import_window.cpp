/*
 * Drives a three-page wizard that reads a receipt file, previews its text and imports it. The
 * handler set in runReceiptImport picks the step from the page shown: the next button reads on
 * page 1, imports on page 2 and closes the window after that. A shared ImportState carries the
 * text from one step to the other. The file entry is filled from a user setting before the window
 * runs, and its folder is written back afterwards.
 */
#include "module/intrastat/receipt_import_window.hpp"

#include <memory>
#include <string>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/intrastat/receipt_import.hpp"
#include "module/kernel/window_frame.hpp"

namespace travex::intrastat {
namespace {

namespace ids = receipt_ids;

void text(Window& w, const char* id, std::string t, int page) {
  w.add(Control{.id = id, .kind = ControlKind::Text, .text = std::move(t), .page = page});
}

struct ImportState {
  std::string text;  // the file's text, as read on page 1
  // Cleared at the start of each read, set by a failed read or import; it picks the result
  // message.
  bool failed = false;
};

// Moves to page 2 only once the text is in state. After a failure page 1 stays shown, so the next
// press tries again with whatever name the entry then holds.
void readFile(Window& w, ImportState& state) {
  ReceiptImport read;
  state.text.clear();
  state.failed = false;
  if (!readReceiptFile(text::trim(w.value(ids::kFile)), state.text, read)) {
    state.failed = true;
    return;
  }
  w.showPage(2);
  w.setText(ids::kPreview, state.text);
  w.setVisible(ids::kOpen, true);
}

// Imports the text kept from page 1 instead of reading the file again, so the import gets what was
// previewed even if the file has changed on disk since.
void runImport(Window& w, ImportState& state) {
  w.showPage(3);
  w.setText(ids::kResult, "Import trwa...");
  const ReceiptImport done = importReceipt(state.text);
  state.failed = state.failed || done.failed;
  w.setText(ids::kResult, state.failed ? "Import przerwany błędem!" : "Import zakończony!");
  // The button keeps its id under the new label; its next press, on page 3, reaches the handler's
  // default case, which closes the window.
  w.setText(ids::kNext, "&Zakończ");
}

}  // namespace

void buildReceiptImportWindow(Window& w) {
  w.add(Control{.id = ids::kSheet,
                .kind = ControlKind::PageSheet,
                .value = "1",
                .options = {"Tab 1", "Tab 2", "Tab 3"}});
  text(w, "NAGLOWEK", "Import dokumentów ISTA/ISTB w formacie XML", 1);
  text(w, "INFO1",
       "Dokument ISTA jest elektroniczną formą akceptacji i potwierdzeniem poprawności wczesniej przesłanego "
       "dokumentu deklaracji INTRASTAT. Otrzymanie dokumentu ISTA oznacza, że dokumentowi został nadany "
       "numer ewidencyjny w systemie INTRASTAT.",
       1);
  text(w, "INFO2",
       "Z kolei dokument ISTB jest elektroniczną formą odrzucenia wcześniej przesłanego dokumentu deklaracji "
       "INTRASTAT. Dokument zawiera w szczególności kod i opis błędu. Po imporcie szczegóły odebranego "
       "dokumentu można zobaczyć na zakładce Metryka importu ISTA/ISTB w formularzu deklaracji.",
       1);
  w.add(Control{.id = "GRUPA_PLIK",
                .kind = ControlKind::GroupBox,
                .text = "Nazwa pliku dokumentu ISTA/ISTB w formacie  XML",
                .page = 1});
  w.add(Control{.id = ids::kFile, .kind = ControlKind::Entry, .text = "Plik", .page = 1});
  w.add(Control{.id = ids::kFileButton, .kind = ControlKind::Button, .text = "...", .page = 1});
  text(w, "NAGLOWEK_STRONA2", "Podgląd importowanego pliku", 2);
  text(w, ids::kPreview, "", 2);
  text(w, ids::kResult, "Import trwa...", 3);
  w.add(Control{.id = ids::kOpen, .kind = ControlKind::Button, .text = "Uruchom IE", .visible = false});
  w.add(Control{.id = ids::kNext, .kind = ControlKind::Button, .text = "&Dalej >"});
  w.add(Control{.id = ids::kCancel, .kind = ControlKind::Button, .text = "&Anuluj", .hint = "Esc"});
}

void runReceiptImport() {
  HostRuntime& host = hostRuntime();
  // Checked before anything is built, so a refusal also leaves the stored folder as it was.
  if (host.right("ImportEksport") != 1) {
    host.warning("Brak uprawnień do importu/eksportu!");
    return;
  }
  auto state = std::make_shared<ImportState>();
  Window w("XMLImport_Intrastat", "Import dokumentów ISTA/ISTB");
  buildReceiptImportWindow(w);
  std::string file = text::trim(host.configValue("KatImpIntraXML", "u"));
  // An empty setting and the value "1" both count as no folder.
  if (file.empty() || file == "1") file = session().GLO_CUDOCUMENTS;
  w.setValue(ids::kFile, file);
  w.onAccepted = [state](Window& win, const std::string& id) {
    if (id == ids::kCancel) {
      win.close();
    } else if (id == ids::kNext) {
      switch (win.currentPage()) {
        case 1:
          readFile(win, *state);
          break;
        case 2:
          runImport(win, *state);
          break;
        default:
          win.close();
      }
    } else if (id == ids::kFileButton) {
      auto chosen = hostRuntime().toolkit().fileDialog(FileDialogSpec{
          .title = "Odczyt", .filter = "plik tekstowy (*.xml)|*.xml", .defaultName = win.value(ids::kFile)});
      // Without a choice in the dialog the entry keeps its name.
      if (chosen) win.setValue(ids::kFile, *chosen);
    } else if (id == ids::kOpen) {
      const std::string path = text::trim(win.value(ids::kFile));
      if (!path.empty()) hostRuntime().openDocument(path);
    }
  };
  {
    // The inner block ends the frame before the entry is read below; w outlives it and still holds
    // the value.
    WindowFrame frame(w);
    (void)frame.run();  // the window's result carries nothing
  }
  // The folder of the last receipt, for the next import; "\" as the host's
  // own names have it, "/" as names on this system have it.
  const std::string folder = receiptFolder(text::trim(w.value(ids::kFile)));
  // Reached however the window was closed, cancel included; an empty folder keeps the old setting.
  if (!folder.empty()) host.setConfigValue(folder, "KatImpIntraXML", "u");
}

}  // namespace travex::intrastat
