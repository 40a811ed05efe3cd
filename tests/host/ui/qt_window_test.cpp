// The Qt toolkit renders a window model with every kind of control through
// real widgets; a user's clicks, checks, choices and typing reach the model
// as its events, and the model's own changes show at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/window.hpp"
#include "tests/host/ui/ui_driver.hpp"

namespace travex {
namespace {

using host::WindowView;
using test::UiDriver;

// A wizard-like window: a banner outside the sheet, two hidden-tab pages
// and the window's buttons at the bottom.
struct SampleWindow {
  Window w{"Probka", "Próbka okna – zażółć gęślą jaźń"};
  // The handlers below append here, so its order is the order in which the window reported things,
  // and a test can compare the whole list.
  std::vector<std::string> events;

  // Builds the window and its handlers. Pages count from 1; controls given no page stand outside
  // the sheet and stay in view when it turns. The handlers capture this, so the object has to stay
  // where it was constructed; a copy's handlers would still write to the first one.
  SampleWindow() {
    w.add(Control{.id = "BANER", .kind = ControlKind::Image, .text = "baner"});
    w.add(Control{.id = "STRONY", .kind = ControlKind::PageSheet, .options = {"Dane", "Lista"}});
    w.add(Control{
        .id = "NAGLOWEK", .kind = ControlKind::Text, .text = "Eksport  z programu Kronva", .page = 1});
    w.add(Control{.id = "GRUPA", .kind = ControlKind::GroupBox, .text = "Dane do eksportu", .page = 1});
    w.add(Control{.id = "KONTRAHENCI", .kind = ControlKind::CheckBox, .text = "&kontrahenci:", .page = 1});
    // Starts disabled to match the unchecked box above it; the accepted handler switches the two
    // together.
    w.add(Control{
        .id = "WYBIERZ", .kind = ControlKind::Button, .text = "&Wybierz...", .enabled = false, .page = 1});
    w.add(Control{.id = "KTO", .kind = ControlKind::Text, .text = "wszyscy", .page = 1});
    w.add(Control{.id = "CZYNNOSC",
                  .kind = ControlKind::RadioGroup,
                  .text = "Wybierz czynność",
                  .page = 1,
                  .options = {"Eksport danych", "Import danych", "Eksport w formacie XML"}});
    w.add(Control{.id = "NAZWA", .kind = ControlKind::Entry, .text = "Nazwa", .value = "eksport", .page = 1});
    w.add(Control{.id = "FOLDER", .kind = ControlKind::Button, .text = "...", .page = 1});
    w.add(Control{
        .id = "INFO", .kind = ControlKind::Text, .text = "ukryta informacja", .visible = false, .page = 1});
    // Each option is one row whose fields are separated by tabs, in the order of the columns.
    w.add(Control{.id = "LISTA",
                  .kind = ControlKind::List,
                  .page = 2,
                  .options = {"1\tŁódź\tPrzędzalnia", "2\tGdańsk\tŻuraw", "3\tKraków\tSukiennice"},
                  .columns = {"Nr", "Miasto", "Nazwa"}});
    // The value of a choice control is a number counted from 1 and kept as text, so "1" stands for
    // the first option.
    w.add(Control{.id = "RODZAJ",
                  .kind = ControlKind::DropList,
                  .value = "1",
                  .page = 2,
                  .options = {"całość", "różnice"}});
    w.add(Control{.id = "POSTEP", .kind = ControlKind::ProgressBar, .value = "40", .page = 2});
    // Hidden at first because there is no page before page 1. The hint holds the key that presses
    // the button.
    w.add(Control{.id = "COFNIJ",
                  .kind = ControlKind::Button,
                  .text = "< &Cofnij",
                  .visible = false,
                  .hint = "Ctrl+ <-"});
    w.add(Control{.id = "DALEJ", .kind = ControlKind::Button, .text = "&Dalej >", .hint = "Ctrl+ ->"});
    w.add(Control{.id = "ZAKONCZ", .kind = ControlKind::Button, .text = "&Zakończ", .hint = "Esc"});
    // Plays the program behind the window: every accepted control is logged first, then a few of
    // them change others, which lets the tests see model changes travel back to the widgets.
    w.onAccepted = [this](Window& win, const std::string& id) {
      events.push_back("accepted " + id + "=" + win.value(id));
      if (id == "KONTRAHENCI") {
        win.setEnabled("WYBIERZ", win.checked(id));
        win.setText("KTO", win.checked(id) ? "wybrani" : "wszyscy");
      } else if (id == "DALEJ" || id == "COFNIJ") {
        // The page has to change first, since the next two lines read the current page to decide
        // which button is usable.
        win.showPage(id == "DALEJ" ? 2 : 1);
        win.setVisible("COFNIJ", win.currentPage() == 2);
        win.setEnabled("DALEJ", win.currentPage() == 1);
      } else if (id == "ZAKONCZ") {
        // The number given to close is what the toolkit's run returns, and tests expect 7 wherever
        // this handler ends the window.
        win.close(7);
      }
    };
    // Moving onto a list row is reported here, while activating the row goes to the accepted
    // handler; the log keeps the two apart by its first word.
    w.onSelected = [this](Window& win, const std::string& id) {
      events.push_back("selected " + id + "=" + win.value(id));
    };
    w.onOpened = [this](Window&) { events.push_back("opened"); };
  }
};

// Widgets carry the id of their control as object name; the buttons of a radio group add a colon
// and their number, as in CZYNNOSC:2.
template <typename W>
W& find(WindowView& view, const char* name) {
  W* w = view.findChild<W*>(name);
  if (!w) ADD_FAILURE() << "no widget " << name;
  static W* none = nullptr;
  return w ? *w : *none;
}

// Types like a keyboard, letter by letter (QTest's own typing takes ASCII only).
void typeText(QWidget& widget, const QString& text) {
  // A QChar is one UTF-16 unit, which is enough for each Polish letter. The letter travels in the
  // event's text, with no key code. sendEvent delivers at once, so the widget has handled all of
  // the text when the function returns.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
  }
}

// googletest builds a new fixture for each test, so each starts with a fresh window on page 1 and
// an empty event log.
class QtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::qtApp(); }
  host::QtToolkit toolkit;
  SampleWindow sample;
};

TEST_F(QtWindowTest, RendersEveryControlKindWithPolishTextsAndMnemonics) {
  UiDriver driver;
  // The script is registered before run, because run holds the test until the window closes.
  // Everything in the handler happens while the window is open.
  driver.onWindow("Probka", [&](WindowView& v) {
    EXPECT_EQ(v.windowTitle(), QString::fromUtf8("Próbka okna – zażółć gęślą jaźń"));
    EXPECT_EQ(find<QCheckBox>(v, "KONTRAHENCI").text(), "&kontrahenci:");
    EXPECT_EQ(find<QPushButton>(v, "ZAKONCZ").text(), QString::fromUtf8("&Zakończ"));
    EXPECT_EQ(find<QGroupBox>(v, "CZYNNOSC").title(), QString::fromUtf8("Wybierz czynność"));
    EXPECT_EQ(find<QRadioButton>(v, "CZYNNOSC:3").text(), "Eksport w formacie XML");
    EXPECT_EQ(find<QLineEdit>(v, "NAZWA").text(), "eksport");
    EXPECT_FALSE(find<QPushButton>(v, "WYBIERZ").isEnabled());
    // Asks whether the label would show if its window did, so the result depends on the control's
    // own state and not on whether the window is on screen yet.
    EXPECT_FALSE(find<QLabel>(v, "INFO").isVisibleTo(&v));
    EXPECT_FALSE(find<QPushButton>(v, "COFNIJ").isVisibleTo(&v));
    auto& list = find<QTreeWidget>(v, "LISTA");
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.headerItem()->text(1), "Miasto");
    EXPECT_EQ(list.topLevelItem(0)->text(1), QString::fromUtf8("Łódź"));
    EXPECT_EQ(find<QComboBox>(v, "RODZAJ").itemText(0), QString::fromUtf8("całość"));
    EXPECT_EQ(find<QProgressBar>(v, "POSTEP").value(), 40);
    // The stack counts pages from 0 and the model from 1, so index 0 is page 1.
    EXPECT_EQ(find<QStackedWidget>(v, "STRONY").currentIndex(), 0);
    test::screenshot(v, "sample_page1");
    // Ends the run: the accepted handler closes the window with 7. Without a click like this run
    // would not return.
    find<QPushButton>(v, "ZAKONCZ").click();
  });
  EXPECT_EQ(toolkit.run(sample.w), 7);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_TRUE(std::filesystem::exists(std::string(TRAVEX_BINARY_DIR) + "/screenshots/sample_page1.png"));
}

TEST_F(QtWindowTest, UserActionsReachTheModelAndItsChangesShow) {
  UiDriver driver;
  driver.onWindow("Probka", [&](WindowView& v) {
    // The whole path runs inside click: the widget tells the model, the handler changes two other
    // controls, and their widgets follow. The checks can therefore come straight after, without
    // waiting.
    find<QCheckBox>(v, "KONTRAHENCI").click();
    EXPECT_TRUE(sample.w.checked("KONTRAHENCI"));
    EXPECT_TRUE(find<QPushButton>(v, "WYBIERZ").isEnabled());
    EXPECT_EQ(find<QLabel>(v, "KTO").text(), "wybrani");

    find<QRadioButton>(v, "CZYNNOSC:2").click();
    EXPECT_EQ(sample.w.choice("CZYNNOSC"), 2);

    auto& name = find<QLineEdit>(v, "NAZWA");
    name.setFocus();
    // Selecting the old text makes the first typed letter replace it; otherwise the new name would
    // be added to "eksport".
    name.selectAll();
    typeText(name, QString::fromUtf8("dane_łódź.txt"));
    EXPECT_EQ(sample.w.value("NAZWA"), "dane_łódź.txt");  // typed text is in the model at once
    QTest::keyClick(&name, Qt::Key_Return);
    QTest::keyClick(&name, Qt::Key_Return);  // unchanged: accepted once

    find<QPushButton>(v, "DALEJ").click();
    EXPECT_EQ(find<QStackedWidget>(v, "STRONY").currentIndex(), 1);
    EXPECT_TRUE(find<QPushButton>(v, "COFNIJ").isVisibleTo(&v));
    EXPECT_FALSE(find<QPushButton>(v, "DALEJ").isEnabled());
    test::screenshot(v, "sample_page2");

    auto& list = find<QTreeWidget>(v, "LISTA");
    // Making row 2 current is logged as a selection; the activation of row 3 in the next line is
    // logged as accepted with value 3, although the current row has not been moved there.
    list.setCurrentItem(list.topLevelItem(1));
    Q_EMIT list.itemActivated(list.topLevelItem(2), 0);
    EXPECT_EQ(sample.w.choice("LISTA"), 3);

    auto& kind = find<QComboBox>(v, "RODZAJ");
    kind.setFocus();
    // One step down from the first option, so the choice goes from 1 to 2.
    QTest::keyClick(&kind, Qt::Key_Down);
    EXPECT_EQ(sample.w.choice("RODZAJ"), 2);

    // The model's own changes: no events, just what the widgets show.
    sample.w.setValue("POSTEP", "75");
    // The rows are replaced before a choice is set, since a choice refers to the rows the list has
    // at that moment. Afterwards only number 1 exists.
    sample.w.setOptions("LISTA", {"9\tOpole\tRatusz"});
    sample.w.setChoice("LISTA", 1);
    sample.w.setTitle("Nowy tytuł");
    EXPECT_EQ(find<QProgressBar>(v, "POSTEP").value(), 75);
    EXPECT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    EXPECT_EQ(v.windowTitle(), QString::fromUtf8("Nowy tytuł"));

    QTest::keyClick(&v, Qt::Key_Escape);  // presses the Esc button
  });
  EXPECT_EQ(toolkit.run(sample.w), 7);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  // One entry for each user action, in order. Buttons have no value, so nothing follows their
  // equals sign. The second Return adds no entry, and neither do the changes made through the
  // model.
  std::vector<std::string> expected = {
      "opened",
      "accepted KONTRAHENCI=1",
      "accepted CZYNNOSC=2",
      "accepted NAZWA=dane_łódź.txt",
      "accepted DALEJ=",
      "selected LISTA=2",
      "accepted LISTA=3",
      "accepted RODZAJ=2",
      "accepted ZAKONCZ=",
  };
  EXPECT_EQ(sample.events, expected);
}

// Covers three ways to press a button from the keyboard: the key in its hint, the mnemonic in its
// caption, and Escape, which becomes a close request once no button takes it.
TEST_F(QtWindowTest, KeyHintsAndMnemonicsPressTheirButtons) {
  UiDriver driver;
  driver.onWindow("Probka", [&](WindowView& v) {
    v.activateWindow();
    // Qt hands shortcuts to the active window only, so without this wait the keys below could get
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    find<QLineEdit>(v, "NAZWA").setFocus();  // the window's keys win over the entry's
    // Goes to page 2, where the back button becomes visible, and the next key can then use it. A
    // hidden or disabled button would not react, so the order of the two keys matters.
    QTest::keyClick(&v, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(sample.w.currentPage(), 2);
    QTest::keyClick(&v, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(sample.w.currentPage(), 1);
    QTest::keyClick(&v, Qt::Key_D, Qt::AltModifier);  // "&Dalej >"
    // A mnemonic clicks the button the way Qt animates it, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sample.w.currentPage() == 2; }));
    sample.w.onAccepted = nullptr;  // Esc must now reach the close request through no handler
    // With the button that owns Escape hidden, the key must fall through to the window itself.
    sample.w.setVisible("ZAKONCZ", false);
    QTest::keyClick(&v, Qt::Key_Escape);
  });
  sample.w.onCloseRequest = [&](Window&) {
    sample.events.push_back("close request");
    return true;
  };
  // The window was closed by request and not through close with a number, so run returns 0 and not
  // 7.
  EXPECT_EQ(toolkit.run(sample.w), 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(sample.events.back(), "close request");
}

TEST_F(QtWindowTest, CloseBoxAsksTheModelWhichMayRefuse) {
  int asked = 0;
  // Refuses the first request and allows the second. The count also shows that the model was asked
  // once for each close.
  sample.w.onCloseRequest = [&](Window&) { return ++asked == 2; };
  UiDriver driver;
  driver.onWindow("Probka", [&](WindowView& v) {
    v.close();  // refused: the window stays
    EXPECT_FALSE(sample.w.closed());
    EXPECT_TRUE(v.isVisible());
    v.close();
  });
  EXPECT_EQ(toolkit.run(sample.w), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

// Run must apply the model's geometry to the window and write the last one back. All four numbers
// are changed while the window is open, so a model that merely kept its old values fails.
TEST_F(QtWindowTest, GeometryIsRestoredFromTheModelAndStoredBack) {
  sample.w.setGeometry(WindowGeometry{.x = 40, .y = 30, .width = 700, .height = 520, .valid = true});
  UiDriver driver;
  driver.onWindow("Probka", [&](WindowView& v) {
    EXPECT_EQ(v.geometry(), QRect(40, 30, 700, 520));
    v.setGeometry(60, 50, 720, 540);  // the user moves and resizes it
    find<QPushButton>(v, "ZAKONCZ").click();
  });
  toolkit.run(sample.w);
  const WindowGeometry& g = sample.w.geometry();
  EXPECT_TRUE(g.valid);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height}), (std::vector<int>{60, 50, 720, 540}));
}

TEST_F(QtWindowTest, NestedWindowRunsOverItsOwner) {
  Window inner("Wewnetrzne", "Okno wewnętrzne");
  inner.add(Control{.id = "OK", .kind = ControlKind::Button, .text = "&OK"});
  inner.onAccepted = [](Window& w, const std::string&) { w.close(3); };
  // Starts at a value that the inner window does not return, so a run that never happened cannot
  // pass for a result.
  int innerResult = -1;
  // Replaces the sample's own handler, so nothing is logged here and the outer window ends with 1.
  // The inner run is called from inside this handler and returns when the inner window closes,
  // which leaves the outer run waiting beneath it.
  sample.w.onAccepted = [&](Window& w, const std::string& id) {
    if (id == "DALEJ") innerResult = toolkit.run(inner);
    if (id == "ZAKONCZ") w.close(1);
  };
  UiDriver driver;
  // The click in the first step comes back only after the second step has closed the inner window;
  // the third step then finds the outer window usable again and ends it.
  driver.onWindow("Probka", [](WindowView& v) { find<QPushButton>(v, "DALEJ").click(); })
      .onWindow("Wewnetrzne", [](WindowView& v) { find<QPushButton>(v, "OK").click(); })
      .onWindow("Probka", [](WindowView& v) { find<QPushButton>(v, "ZAKONCZ").click(); });
  EXPECT_EQ(toolkit.run(sample.w), 1);
  EXPECT_EQ(innerResult, 3);
  // All three steps must have run, which the two results alone would not spell out.
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
}  // namespace travex
