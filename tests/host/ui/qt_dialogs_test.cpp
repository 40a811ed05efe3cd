// Dialogs and the progress window on the Qt toolkit: message boxes with the
// host's buttons answered through their widgets, the host's '|' line
// breaks, file dialogs with the host's filters, and progress jobs that run
// one step per tick and stop on a close request.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/file_filter.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/kernel/progress_window.hpp"
#include "tests/host/ui/ui_driver.hpp"

namespace travex {
namespace {

namespace fs = std::filesystem;
using test::UiDriver;

// Buttons are found by object name and numbered from 1, the same numbers messageBox returns. The
// result is null when the box has no such button.
QPushButton* boxButton(QMessageBox& box, int n) {
  return box.findChild<QPushButton*>(QString("button:%1").arg(n));
}

// Gives each test a toolkit and host services over a real database in a temporary folder. Members
// are destroyed in reverse order, but TearDown releases the two owners earlier, because the folder
// has to be removed after them.
class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget exists. The toolkit member is constructed
    // before SetUp runs, so its constructor cannot count on this call.
    test::qtApp();
    // The process id keeps test programs running side by side out of each other's folder. Tests
    // within one process share the name and rely on TearDown to clear it.
    dir = fs::temp_directory_path() / ("travex_qt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto opened = host::SqliteGateway::open((dir / "host.db").string());
    ASSERT_TRUE(opened) << opened.status().message();
    gateway = std::move(*opened);
    services = std::make_unique<host::HostServices>(*gateway, toolkit);
  }
  void TearDown() override {
    // The services were built on the gateway and go first; the gateway goes before remove_all, so
    // the database is not deleted while still in use.
    services.reset();
    gateway.reset();
    // The variable only has to exist; its value is not looked at.
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir);
  }
  fs::path dir;
  host::QtToolkit toolkit;
  std::unique_ptr<host::SqliteGateway> gateway;
  std::unique_ptr<host::HostServices> services;
};

TEST_F(QtDialogsTest, WarningBreaksLinesAtTheBarAndShowsPlainText) {
  UiDriver driver;
  // The answer is registered before the call, because the call does not return until the box has
  // been answered.
  driver.on<QMessageBox>("warning", [](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("KRONVA: Ostrzeżenie"));
    // The bar becomes a line break while the tags stay visible as typed. The plain text format
    // checked next matters for that, since Qt would otherwise guess from the content whether to
    // render markup.
    EXPECT_EQ(box.text(), QString::fromUtf8("Brak uprawnień do modułu|<b>nie</b>").replace('|', '\n'));
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    test::screenshot(box, "warning");
    boxButton(box, 1)->click();
  });
  services->warning("Brak uprawnień do modułu|<b>nie</b>");
  // The checks inside the handler count only if it ran, so the test also asks whether the driver
  // got through its script.
  EXPECT_TRUE(driver.finished());
  // googletest evaluates the streamed part only when the check fails, so front is not called on an
  // empty list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(QtDialogsTest, CustomButtonsKeepTheirOrderMnemonicsAndDefault) {
  struct Case {
    const char* buttons;
    int defaultButton;
    int click;
  };
  // In the first two rows the clicked button is not the default one, so a messageBox that simply
  // returned its default would be caught.
  for (const Case& c :
       {Case{"&Tak|&Nie", 1, 2}, Case{"&Tak|&Nie", 2, 1}, Case{"&Kontynuuj|&Zakończ program|&Pomiń", 3, 3}}) {
    SCOPED_TRACE(c.buttons);
    std::vector<std::string> captions = splitButtons(c.buttons);
    UiDriver driver;
    driver.on<QMessageBox>("question", [&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), "KRONVA: Pytanie");
      EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(captions.size()));
      for (std::size_t i = 0; i < captions.size(); ++i) {
        QPushButton* b = boxButton(box, static_cast<int>(i) + 1);
        // Guards the dereference in the next line. A fatal check returns from the handler alone,
        // not from the test.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[i]));
      }
      EXPECT_EQ(box.defaultButton(), boxButton(box, c.defaultButton));
      boxButton(box, c.click)->click();
    });
    EXPECT_EQ(services->messageBox("KRONVA: Pytanie", "Czy kontynuować?", c.buttons, c.defaultButton),
              c.click);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  }
}

TEST_F(QtDialogsTest, HostFiltersBecomeQtFilters) {
  struct Case {
    const char* host;
    QStringList qt;
  };
  // The host writes caption and pattern in pairs split by bars; Qt wants the patterns in
  // parentheses after the caption. A caption already ending in its pattern is not given it twice,
  // but "(stary format)" is no pattern, so (*.dat) is added. Semicolons turn into blanks, *.* into
  // *, and a caption without a pattern gets (*). An empty filter gives an empty list.
  const Case cases[] = {
      {"plik tekstowy (*.txt)|*.txt", {"plik tekstowy (*.txt)"}},
      {"plik tekstowy (*.txt)|*.txt|wszystkie pliki (*.*)|*.*",
       {"plik tekstowy (*.txt)", "wszystkie pliki (*)"}},
      {"Pliki XML|*.xml;*.XML", {"Pliki XML (*.xml *.XML)"}},
      {"Eksport (stary format)|*.dat", {"Eksport (stary format) (*.dat)"}},
      {"wszystko", {"wszystko (*)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::qtFileFilters(c.host), c.qt) << c.host;
}

TEST_F(QtDialogsTest, FileDialogsOpenAndSaveWithTitleFilterAndName) {
  // The open dialog accepts existing files only, so the file has to be there before its name is
  // typed.
  std::ofstream(dir / "dane.txt") << "x";
  UiDriver driver;
  driver
      .on<QFileDialog>("save dialog",
                       [&](QFileDialog& d) {
                         EXPECT_EQ(d.windowTitle(),
                                   QString::fromUtf8("Wybierz plik, do którego zapisać dane"));
                         EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
                         EXPECT_EQ(d.nameFilters(), QStringList{"plik tekstowy (*.txt)"});
                         // The caller passes one full path as the default name; the dialog must
                         // split it into the starting folder, checked here, and the bare file
                         // name, checked in the next line.
                         EXPECT_EQ(d.directory().absolutePath(), QString::fromStdString(dir.string()));
                         EXPECT_EQ(d.findChild<QLineEdit*>("fileNameEdit")->text(), "eksport.txt");
                         // accept is protected in QFileDialog but public in QDialog. It is
                         // virtual, so the call through the base still runs the file dialog's own
                         // version.
                         static_cast<QDialog&>(d).accept();  // as the dialog's own button does
                       })
      .on<QFileDialog>(
          "open dialog",
          [&](QFileDialog& d) {
            EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
            // The user types the path into the name field.
            d.findChild<QLineEdit*>("fileNameEdit")
                ->setText(QString::fromStdString((dir / "dane.txt").string()));
            static_cast<QDialog&>(d).accept();  // as the dialog's own button does
          },
          [](QFileDialog& d) { return d.windowTitle() == "Plik do importu"; })
      .on<QFileDialog>(
          "cancelled folder dialog",
          [](QFileDialog& d) {
            EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
            d.reject();
          },
          [](QFileDialog& d) { return d.windowTitle() == "Folder"; });
  auto saved = toolkit.fileDialog(FileDialogSpec{.title = "Wybierz plik, do którego zapisać dane",
                                                 .filter = "plik tekstowy (*.txt)|*.txt",
                                                 .save = true,
                                                 .defaultName = (dir / "eksport.txt").string()});
  auto opened =
      toolkit.fileDialog(FileDialogSpec{.title = "Plik do importu", .filter = "plik tekstowy (*.txt)|*.txt"});
  auto folder = toolkit.folderDialog(FolderDialogSpec{.title = "Folder", .folder = dir.string()});
  EXPECT_EQ(saved, (dir / "eksport.txt").string());
  EXPECT_EQ(opened, (dir / "dane.txt").string());
  // Cancelling has to give no value, even though a starting folder was passed in and could be
  // mistaken for the choice.
  EXPECT_EQ(folder, std::nullopt);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(QtDialogsTest, ProgressJobRunsOneStepPerTickToItsEnd) {
  ProgressWindow progress("TRAVEX002", "Eksport danych");
  const int kSteps = 40;
  int done = 0;
  bool pictured = false;
  // The job goes on as long as step returns true. The 40th call returns false, so the step runs
  // exactly 40 times, and run then reports true for a job that reached its end.
  ProgressWindow::Job job{.step = [&] {
    ++done;
    progress.setLine(1, "Tabela: KONTRAHENT – wiersz " + std::to_string(done));
    progress.setPercent(done, kSteps);
    // Looks at the widgets halfway, at step 20 of 40, hence 50 percent. The checks come right
    // after setLine and setPercent within the same step, so the window must already show the new
    // values. pictured proves that this branch was entered.
    if (done == kSteps / 2 && test::topView()) {
      host::WindowView& v = *test::topView();
      EXPECT_EQ(v.windowTitle(), "Eksport danych");
      EXPECT_EQ(v.findChild<QProgressBar*>("PROGRESS")->value(), 50);
      EXPECT_EQ(v.findChild<QLabel*>("WYKONANO")->text(), "Wykonano 50%");
      EXPECT_EQ(v.findChild<QLabel*>("TEXT1")->text(), QString::fromUtf8("Tabela: KONTRAHENT – wiersz 20"));
      test::screenshot(v, "progress");
      pictured = true;
    }
    return done < kSteps;
  }};
  EXPECT_TRUE(progress.run(job, &toolkit));
  EXPECT_EQ(done, kSteps);
  EXPECT_TRUE(pictured);
  EXPECT_EQ(progress.state().percent, 100);
}

// Runs the same job twice, answering the stop question with button 1 (stop) and then 2 (go on).
// Either way the question must come up once, and run returns false only for the stopped job.
TEST_F(QtDialogsTest, CloseRequestGoesToTheStopHandler) {
  // Answer to the stop question -> whether the job stops.
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    ProgressWindow progress("TRAVEX003", "Import danych");
    int done = 0;
    int asked = 0;
    const int kEnd = 100000;  // reached only when the stop was refused
    ProgressWindow::Job job{.step =
                                [&] {
                                  // The zero timer puts the close off until control is back in the
                                  // event loop, so the request arrives between steps, as a user's
                                  // would, and not from inside one.
                                  if (++done == 5) QTimer::singleShot(0, [] { test::topView()->close(); });
                                  // After a refusal the job must prove that it goes on, so it ends
                                  // at step 11 at the earliest, well after the close at step 5.
                                  if (asked > 0 && answer == 2 && done > 10)
                                    return false;  // refused: goes on, then ends
                                  return done < kEnd;
                                },
                            .stop =
                                [&] {
                                  ++asked;
                                  // Buttons are numbered from 1, so comparing with 1 makes the
                                  // handler return true, meaning stop, for the first button only.
                                  return toolkit.messageBox(MessageSpec{.caption = "Importer:  Pytanie",
                                                                        .text = "Czy przerwać import?",
                                                                        .buttons = "&Tak|&Nie"}) == 1;
                                }};
    UiDriver driver;
    driver.on<QMessageBox>("stop question", [answer](QMessageBox& box) { boxButton(box, answer)->click(); });
    bool finished = progress.run(job, &toolkit);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(finished, answer == 2);
    if (answer == 1) {
      // The close is posted in step 5; the limit of 10 leaves room for a few ticks before it is
      // handled, yet lies far below kEnd.
      EXPECT_LT(done, 10);  // no step after the stop
    }
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  }
}

}  // namespace
}  // namespace travex
