/*
 * Lets the user move field entries between two vectors, available_ and chosen_, and redraws the
 * lists on screen from them. run clears both and hands the window to a WindowFrame; after that,
 * accepted maps the id of an accepted control to one handler. A handler changes the vectors first,
 * then calls a show method, which resets the selection, and only then selects a row, so that order
 * has to stay. Row n on screen is element n - 1 of its vector. The picked entries reach the
 * thread's chosen-field list only in confirm, which closes the window with 1.
 */
#include "module/fieldchooser/field_chooser_window.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "module/fieldchooser/field_list.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"
#include "module/kernel/window_frame.hpp"

namespace travex::fieldchooser {
namespace {

namespace ids = chooserids;
namespace texts = choosertexts;

// The captions are string_view constants, which do not convert to std::string implicitly.
std::string s(std::string_view v) { return std::string(v); }

// A tab inside a value would start another column.
std::string cell(std::string value) {
  for (char& c : value) {
    if (c == '\t') c = ' ';
  }
  return value;
}

void button(Window& w, const char* id, std::string_view caption, int page, std::string hint = {}) {
  w.add(Control{
      .id = id, .kind = ControlKind::Button, .text = s(caption), .hint = std::move(hint), .page = page});
}

void buildWindow(Window& w, const std::vector<std::string>& kinds) {
  constexpr int kPage = 1;
  w.add(Control{.id = ids::kHeader, .kind = ControlKind::Text, .text = s(texts::kHeader)});
  // One page whose tab is not shown: its controls stand in rows, the
  // window's own buttons below.
  w.add(
      Control{.id = "ARKUSZ", .kind = ControlKind::PageSheet, .value = "1", .options = {s(texts::kHeader)}});
  w.add(Control{.id = ids::kKindLabel, .kind = ControlKind::Text, .text = s(texts::kKind), .page = kPage});
  w.add(Control{.id = ids::kKind,
                .kind = ControlKind::DropList,
                .text = s(texts::kKind),
                .value = "1",
                .page = kPage,
                .options = kinds});
  w.add(Control{.id = ids::kAvailable,
                .kind = ControlKind::List,
                .value = "0",
                .page = kPage,
                .columns = {s(texts::kFieldColumn)}});
  button(w, ids::kAdd, ">", kPage);
  button(w, ids::kAddAll, ">>>", kPage);
  button(w, ids::kRemove, "<", kPage);
  button(w, ids::kRemoveAll, "<<<", kPage);
  // The two columns match the tab-separated rows built in showChosen; a change to one needs the
  // same change in the other.
  w.add(Control{.id = ids::kChosen,
                .kind = ControlKind::List,
                .value = "0",
                .page = kPage,
                .columns = {s(texts::kFieldColumn), s(texts::kTableColumn)}});
  button(w, ids::kUp, texts::kUp, kPage);
  button(w, ids::kDown, texts::kDown, kPage);
  // run does not clear the file name, so a name confirmed earlier on this thread is offered again
  // here.
  w.add(Control{.id = ids::kFileName,
                .kind = ControlKind::Entry,
                .text = s(texts::kFileLabel),
                .value = text::left(chosenFileName(), kFileNameChars),
                .page = kPage});
  button(w, ids::kFileButton, texts::kFileButton, kPage);
  button(w, ids::kConfirm, texts::kConfirm, 0, "F10");
  button(w, ids::kCancel, texts::kCancel, 0, "Esc");
}

class FieldChooserWindow {
 public:
  // kinds_ is declared before window_ and is therefore filled first; buildWindow needs both.
  explicit FieldChooserWindow(std::string_view kind)
      : kinds_(chooserKinds(kind)), window_(s(texts::kWindowName), s(texts::kTitle)) {
    buildWindow(window_, kinds_);
    // The handler captures this, so the object must stay at one address while the window can still
    // call it.
    window_.onAccepted = [this](Window&, const std::string& control) { accepted(control); };
    window_.onCloseRequest = [](Window&) { return true; };
  }

  int run() {
    // The chooser starts empty: the module-wide list is emptied, and the
    // chosen list refilled from it holds nothing.
    chosenFields().clear();
    available_.clear();
    chosen_.clear();
    for (const ChosenField& f : chosenFields()) {
      chosen_.push_back(FieldEntry{.name = f.column, .table = f.table, .expression = f.expression});
    }
    showLists();
    int result = 0;
    {
      // The inner block destroys the frame before closeSql runs.
      WindowFrame frame(window_);
      result = frame.run();
    }
    hostRuntime().closeSql();
    return result;
  }

 private:
  // Accepting a row in either list does the same as the single-entry button beside it. An id not
  // named here is ignored.
  void accepted(const std::string& control) {
    if (control == ids::kAdd || control == ids::kAvailable) return add();
    if (control == ids::kAddAll) return addAll();
    if (control == ids::kRemove || control == ids::kChosen) return remove();
    if (control == ids::kRemoveAll) return removeAll();
    if (control == ids::kUp) return move(-1);
    if (control == ids::kDown) return move(+1);
    if (control == ids::kKind) return reload();
    if (control == ids::kFileButton) return chooseFile();
    if (control == ids::kConfirm) return confirm();
    if (control == ids::kCancel) return window_.close(0);
  }

  // The 0-based selected row of a list, or -1.
  int selected(const char* list, const std::vector<FieldEntry>& entries) const {
    // Rows count from 1 and 0 means none. The upper check keeps a row number beyond the vector
    // from being used as an index.
    const int row = window_.choice(list);
    if (row < 1 || static_cast<std::size_t>(row) > entries.size()) return -1;
    return row - 1;
  }

  // Gives an empty string when no kind is selected; availableFields then finds no tables and
  // returns an empty list.
  std::string shownKind() const {
    const int k = window_.choice(ids::kKind);
    if (k < 1 || static_cast<std::size_t>(k) > kinds_.size()) return {};
    return kinds_[static_cast<std::size_t>(k - 1)];
  }

  // The selected available entry to the end of the chosen list; the
  // available list keeps its place, so the next entry is selected.
  void add() {
    // The 0-based row of the removed entry plus 1 is the screen row of its successor. With 5
    // entries and row 1, the next one is at screen row 2; with row 4, the last, min(5, 4) selects
    // the new last entry.
    const int row = selected(ids::kAvailable, available_);
    if (row < 0) return;
    chosen_.push_back(std::move(available_[static_cast<std::size_t>(row)]));
    available_.erase(available_.begin() + row);
    showLists();
    window_.setChoice(ids::kAvailable,
                      available_.empty() ? 0 : std::min(row + 1, static_cast<int>(available_.size())));
  }

  void addAll() {
    for (FieldEntry& e : available_) chosen_.push_back(std::move(e));
    available_.clear();
    showLists();
  }

  // An entry taken off the chosen list goes back to the available list
  // when it belongs to the kind shown there.
  void giveBack(FieldEntry entry) {
    // An entry's table holds the name of its kind, so the two compare directly. An entry of
    // another kind is dropped here without loss: reload offers it again once its kind is selected.
    if (entry.table != shownKind()) return;
    for (const FieldEntry& e : available_) {
      if (e == entry) return;
    }
    // Returned entries go to the end, not to their old place; the next reload restores the order
    // of availableFields.
    available_.push_back(std::move(entry));
  }

  void remove() {
    const int row = selected(ids::kChosen, chosen_);
    if (row < 0) return;
    // The entry is moved out before the erase, which would destroy it, and is given back before
    // the lists are redrawn.
    FieldEntry entry = std::move(chosen_[static_cast<std::size_t>(row)]);
    chosen_.erase(chosen_.begin() + row);
    giveBack(std::move(entry));
    showLists();
    window_.setChoice(ids::kChosen,
                      chosen_.empty() ? 0 : std::min(row + 1, static_cast<int>(chosen_.size())));
  }

  void removeAll() {
    // chosen_ is emptied in the same step, and the entries are given back in the order they stood.
    std::vector<FieldEntry> taken = std::exchange(chosen_, {});
    for (FieldEntry& e : taken) giveBack(std::move(e));
    showLists();
  }

  void move(int by) {
    const int row = selected(ids::kChosen, chosen_);
    if (row < 0) return;
    // Swaps the entry with its neighbour; at either end of the list nothing happens. The selection
    // follows the moved entry, so repeated presses carry the same field further.
    const int to = row + by;
    if (to < 0 || static_cast<std::size_t>(to) >= chosen_.size()) return;
    std::swap(chosen_[static_cast<std::size_t>(row)], chosen_[static_cast<std::size_t>(to)]);
    showChosen();
    window_.setChoice(ids::kChosen, to + 1);
  }

  void reload() {
    HostRuntime& host = hostRuntime();
    auto fields = availableFields(shownKind());
    // On failure the old fields are removed too, since they belong to the kind shown before; the
    // chosen entries stay.
    if (!fields) {
      host.warning(fields.status().message());
      available_.clear();
    } else {
      // A field stands in one of the two lists: those chosen already are
      // not offered again.
      available_.clear();
      for (FieldEntry& e : *fields) {
        // Equality covers name, table and expression, so fields of the same name from two kinds
        // count as different.
        if (std::find(chosen_.begin(), chosen_.end(), e) == chosen_.end()) available_.push_back(std::move(e));
      }
    }
    showAvailable();
  }

  void chooseFile() {
    const std::string previous = window_.value(ids::kFileName);
    auto chosen = hostRuntime().toolkit().fileDialog(FileDialogSpec{.title = s(texts::kSaveTitle),
                                                                    .filter = s(texts::kSaveFilter),
                                                                    .save = true,
                                                                    .defaultName = text::trim(previous)});
    // A dialog that returns no file becomes an empty name, for which xmlFileName gives back the
    // previous one.
    window_.setValue(ids::kFileName, xmlFileName(chosen.value_or(std::string()), previous));
  }

  void confirm() {
    const std::string name = text::trim(text::left(window_.value(ids::kFileName), kFileNameChars));
    // Without a name the window stays open and neither the file name nor the chosen-field list is
    // touched.
    if (name.empty()) return hostRuntime().warning(texts::kNoFileName);
    chosenFileName() = name;
    confirmChosenFields(chosen_);
    window_.close(1);
  }

  void showAvailable() {
    std::vector<std::string> rows;
    rows.reserve(available_.size());
    for (const FieldEntry& e : available_) rows.push_back(cell(e.name));
    // Rows are built in vector order with none left out, which selected relies on to turn a row
    // into an index.
    window_.setOptions(ids::kAvailable, std::move(rows));
    window_.setChoice(ids::kAvailable, 0);
  }

  void showChosen() {
    std::vector<std::string> rows;
    rows.reserve(chosen_.size());
    for (const FieldEntry& e : chosen_) rows.push_back(cell(e.name) + "\t" + cell(e.table));
    window_.setOptions(ids::kChosen, std::move(rows));
    window_.setChoice(ids::kChosen, 0);
  }

  void showLists() {
    showAvailable();
    showChosen();
  }

  std::vector<std::string> kinds_;
  Window window_;
  std::vector<FieldEntry> available_;
  std::vector<FieldEntry> chosen_;
};

}  // namespace

int runFieldChooser(std::string_view kind) {
  // The trimmed temporary lives until the constructor returns, and chooserKinds copies it into
  // strings of its own.
  FieldChooserWindow window(text::trim(kind));
  return window.run();
}

}  // namespace travex::fieldchooser
