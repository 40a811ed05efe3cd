/*
 * Drives a window by direct calls, with no toolkit behind it: setters change its state and the
 * deliver methods stand for user events. The current page and a control's own visible flag
 * together decide whether it is shown. An observer hears of changes in state, and the handlers set
 * on the window decide whether a close request goes through. The tests of pages, changes and
 * closing share the two-page window built by fill.
 */
#include "module/frame/window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace travex {
namespace {

struct Recorder : WindowObserver {
  std::vector<std::string> changes;
  void windowChanged(const Window&, const Control* c, WindowChange change) override {
    // Each change becomes id:number. A null control means that the window itself changed, as with
    // its title.
    changes.push_back((c ? c->id : std::string("window")) + ":" + std::to_string(static_cast<int>(change)));
  }
};

// The two options of SHEET make the two pages, counted from 1. EKSPORT and PLIK belong to one page
// each; DALEJ names no page and so shows on both.
void fill(Window& w) {
  w.add(Control{.id = "SHEET", .kind = ControlKind::PageSheet, .options = {"Wybór", "Plik"}});
  w.add(Control{.id = "EKSPORT", .kind = ControlKind::CheckBox, .text = "&Eksport", .page = 1});
  w.add(Control{.id = "PLIK", .kind = ControlKind::Entry, .text = "Plik", .page = 2});
  w.add(Control{.id = "DALEJ", .kind = ControlKind::Button, .text = "&Dalej"});
}

TEST(Window, PagesDecideWhatIsShown) {
  Window w("Kreator", "Kreator");
  fill(w);
  EXPECT_EQ(w.currentPage(), 1);
  EXPECT_EQ(w.pageCount(), 2);
  EXPECT_TRUE(w.isShown(w.control("EKSPORT")));
  EXPECT_FALSE(w.isShown(w.control("PLIK")));
  EXPECT_TRUE(w.isShown(w.control("DALEJ")));
  w.showPage(2);
  EXPECT_FALSE(w.isShown(w.control("EKSPORT")));
  EXPECT_TRUE(w.isShown(w.control("PLIK")));
  w.setVisible("DALEJ", false);
  EXPECT_FALSE(w.isShown(w.control("DALEJ")));
}

TEST(Window, ObserverSeesRealChangesOnly) {
  Window w("Kreator", "Kreator");
  fill(w);
  Recorder r;
  // Set only after fill, so that adding the controls is not recorded.
  w.setObserver(&r);
  w.setText("DALEJ", "&Dalej");    // unchanged
  w.setEnabled("DALEJ", true);     // unchanged
  w.setChecked("EKSPORT", false);  // already "0"
  EXPECT_TRUE(r.changes.empty());
  w.setEnabled("DALEJ", false);
  w.setChecked("EKSPORT", true);
  // A page change is reported for the page sheet control, not for the window.
  w.showPage(2);
  w.setTitle("Eksport");
  EXPECT_EQ(r.changes, (std::vector<std::string>{"DALEJ:" + std::to_string(int(WindowChange::Enabled)),
                                                 "EKSPORT:" + std::to_string(int(WindowChange::Value)),
                                                 "SHEET:" + std::to_string(int(WindowChange::Page)),
                                                 "window:" + std::to_string(int(WindowChange::Title))}));
  EXPECT_TRUE(w.checked("EKSPORT"));
}

TEST(Window, CloseRequestAsksTheHandler) {
  Window w("Kreator", "Kreator");
  fill(w);
  int ticks = 0;
  bool allow = false;
  w.onTick = [&](Window&) { ++ticks; };
  // The handler reads allow by reference, so the same handler first refuses and then lets the
  // window close.
  w.onCloseRequest = [&](Window&) { return allow; };
  w.deliverCloseRequest();
  EXPECT_FALSE(w.closed());
  allow = true;
  w.deliverCloseRequest();
  EXPECT_TRUE(w.closed());
  // A closed window gets no more events.
  w.deliverTick();
  EXPECT_EQ(ticks, 0);
  // Reset makes the window live again and keeps its handlers: the tick after it is the first one
  // counted.
  w.reset();
  w.deliverTick();
  EXPECT_EQ(ticks, 1);

  Window plain("P", "P");
  plain.deliverCloseRequest();  // no handler: closes
  EXPECT_TRUE(plain.closed());
}

TEST(Window, Mnemonics) {
  struct Case {
    const char* caption;
    const char* shown;
  };
  // A single ampersand marks the next letter and is dropped; a doubled one stands for a real
  // ampersand, so A&&B shows as A&B.
  for (const Case& c : {Case{"&Tak", "Tak"}, Case{"P&rzerwij", "Przerwij"}, Case{"A&&B", "A&B"},
                        Case{"&Bieżący", "Bieżący"}, Case{"", ""}, Case{"bez", "bez"}}) {
    EXPECT_EQ(stripMnemonic(c.caption), c.shown) << c.caption;
  }
  // Splitting leaves the ampersands in; removing them is left to stripMnemonic.
  EXPECT_EQ(splitButtons("&Kontynuuj|&Pomiń|P&rzerwij"),
            (std::vector<std::string>{"&Kontynuuj", "&Pomiń", "P&rzerwij"}));
  EXPECT_EQ(splitButtons("&OK"), (std::vector<std::string>{"&OK"}));
}

}  // namespace
}  // namespace travex
