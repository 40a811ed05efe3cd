/*
 * Checks that a toolkit can play the user from a text script: parseScript turns lines into
 * actions, and the toolkit performs them on windows, dialogs and progress jobs while writing what
 * it shows to a transcript. Actions are used in order. A script that does not fit what is on
 * screen ends the run with a failure text instead of a guessed answer. A small wizard and a
 * ten-step job serve as test screens; their handlers call back into the same toolkit, so dialogs
 * open inside a running window.
 */
#include "host/ui/scripted_toolkit.hpp"

#include <gtest/gtest.h>

#include "module/kernel/progress_window.hpp"

namespace travex::host {
namespace {

// A script that does not parse fails the test but still gives a toolkit with no actions, so the
// caller can go on.
ScriptedToolkit scripted(const char* text) {
  auto actions = parseScript(text);
  EXPECT_TRUE(actions.isOk()) << actions.status().message();
  return ScriptedToolkit(actions.isOk() ? std::move(*actions) : std::vector<ScriptAction>{});
}

// Matches part of a line, so a test depends neither on the whole entry nor on its position.
bool shows(const ScriptedToolkit& t, const std::string& part) {
  for (const auto& l : t.transcript()) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

// A two-page wizard: page 1 chooses, page 2 names a file; "Zakończ" ends it
// with a question; "Usuń" is disabled until "Zaawansowane" is ticked.
struct Wizard {
  Window w{"Kreator", "Import/Eksport danych"};
  std::string choice;
  std::string file;
  // -1 means the question was not asked, which differs from 0, a question closed without a choice.
  int answer = -1;
  Toolkit* toolkit = nullptr;
  explicit Wizard(Toolkit& tk) : toolkit(&tk) {
    // The sheet's options are the page titles, and page numbers count from 1. A control without a
    // page, such as KONIEC, can be used whichever page is showing.
    w.add(Control{.id = "SHEET", .kind = ControlKind::PageSheet, .options = {"Rodzaj", "Plik"}});
    w.add(Control{.id = "RODZAJ",
                  .kind = ControlKind::RadioGroup,
                  .text = "Rodzaj",
                  .page = 1,
                  .options = {"&Eksport", "&Import"}});
    w.add(Control{.id = "ZAAW", .kind = ControlKind::CheckBox, .text = "&Zaawansowane", .page = 1});
    w.add(Control{.id = "USUN", .kind = ControlKind::Button, .text = "&Usuń", .enabled = false, .page = 1});
    w.add(Control{.id = "PLIK", .kind = ControlKind::Entry, .text = "Nazwa pliku", .page = 2});
    w.add(Control{.id = "WYBIERZ", .kind = ControlKind::Button, .text = "...", .page = 2});
    w.add(Control{.id = "DALEJ", .kind = ControlKind::Button, .text = "&Dalej >", .hint = "F10"});
    w.add(Control{.id = "KONIEC", .kind = ControlKind::Button, .text = "Za&kończ"});
    // The handler captures this, so a Wizard must not be copied or moved once it is built.
    w.onAccepted = [this](Window& win, const std::string& id) {
      // choice counts from 1 and options from 0: Import is choice 2 and so options[1].
      if (id == "RODZAJ")
        choice = win.control("RODZAJ").options[static_cast<std::size_t>(win.choice("RODZAJ") - 1)];
      if (id == "ZAAW") win.setEnabled("USUN", win.checked("ZAAW"));
      if (id == "DALEJ") win.showPage(2);
      if (id == "PLIK") file = win.value("PLIK");
      if (id == "WYBIERZ") {
        auto f = toolkit->fileDialog(
            FileDialogSpec{.title = "Zapis", .filter = "plik tekstowy (*.txt)|*.txt", .save = true});
        // A dialog without a file leaves the entry alone. setValue does not come back through this
        // handler, so file keeps the name the user typed.
        if (f) win.setValue("PLIK", *f);
      }
      if (id == "KONIEC") {
        answer = toolkit->messageBox(
            MessageSpec{.caption = "KRONVA: Pytanie", .text = "Zakończyć?", .buttons = "&Tak|&Nie"});
        // Only the first button, Tak, closes the window; 7 is then what the toolkit's run returns.
        if (answer == 1) win.close(7);
      }
    };
  }
};

TEST(ScriptedToolkit, DrivesAWindowAndRecordsWhatItShows) {
  // Labels match without their &, answers ignore case, and #KONIEC names a control by its id. F10
  // reaches DALEJ through its hint and opens page 2, so the file entry can be typed into. The
  // first question is answered with nie, which leaves the window open; the second one ends it.
  ScriptedToolkit t = scripted(R"(
# a comment
choose "Import"
check "Zaawansowane"
press "Usuń"
key F10
type "Nazwa pliku" "dane.txt"
press "..."
file "/tmp/wybrany.txt"
press "Zakończ"
answer "nie"
press #KONIEC
answer "&Tak"
)");
  Wizard wiz(t);
  EXPECT_EQ(t.run(wiz.w), 7);
  EXPECT_FALSE(t.failed()) << t.failure();
  EXPECT_EQ(t.remaining(), 0u);
  EXPECT_EQ(wiz.choice, "&Import");
  EXPECT_EQ(wiz.file, "dane.txt");
  EXPECT_EQ(wiz.w.value("PLIK"), "/tmp/wybrany.txt");
  EXPECT_EQ(wiz.answer, 1);
  EXPECT_TRUE(shows(t, "window \"Import/Eksport danych\" (Kreator)"));
  EXPECT_TRUE(shows(t, "button USUN \"&Usuń\" disabled"));
  EXPECT_TRUE(shows(t, "enable button USUN"));
  EXPECT_TRUE(shows(t, "page 2 \"Plik\""));
  EXPECT_TRUE(shows(t, "entry PLIK \"Nazwa pliku\" = \"\""));  // shown with its page
  EXPECT_TRUE(shows(t, "file dialog save \"Zapis\" filter \"plik tekstowy (*.txt)|*.txt\""));
  EXPECT_TRUE(shows(t, "message \"KRONVA: Pytanie\": \"Zakończyć?\" [\"&Tak\", \"&Nie\"]"));
  // The script says nie, but the transcript records the button's own label.
  EXPECT_TRUE(shows(t, "-> \"Nie\""));
  EXPECT_TRUE(shows(t, "closed \"Import/Eksport danych\" result 7"));
}

// With no answer left the message returns 0 and the window is closed, so run comes back instead of
// waiting for input.
TEST(ScriptedToolkit, AnUnscriptedDialogFailsTheRunWithItsText) {
  ScriptedToolkit t = scripted("press \"Zakończ\"\n");
  Wizard wiz(t);
  t.run(wiz.w);
  EXPECT_TRUE(t.failed());
  EXPECT_EQ(t.failure(), "unscripted message \"KRONVA: Pytanie\": Zakończyć?");
  EXPECT_EQ(wiz.answer, 0);  // closed without a choice, never "Tak"
  EXPECT_TRUE(wiz.w.closed());
}

TEST(ScriptedToolkit, RefusesWhatTheUserCouldNotDo) {
  struct Case {
    const char* script;
    const char* failure;
  };
  // Usuń is disabled from the start, and Nazwa pliku is on page 2, out of reach while page 1
  // shows. In the last case a folder action does not answer a file dialog, so that dialog counts
  // as unscripted.
  const Case cases[] = {
      {"press \"Usuń\"\n", "line 1: button \"Usuń\" of window \"Import/Eksport danych\" is disabled"},
      {"type \"Nazwa pliku\" \"x\"\n",
       "line 1: no entry \"Nazwa pliku\" in window \"Import/Eksport danych\""},
      {"answer \"Tak\"\n",
       "line 1: 'answer \"Tak\"' but no dialog is open; window \"Import/Eksport danych\" waits for the user"},
      {"", "the script ended while window \"Import/Eksport danych\" waits for the user"},
      {"press \"Zakończ\"\nanswer \"Może\"\n",
       "line 2: no button \"Może\" in message \"KRONVA: Pytanie\": Zakończyć?"},
      {"key F10\npress \"...\"\nfolder \"/tmp\"\n", "unscripted file dialog \"Zapis\""},
  };
  for (const Case& c : cases) {
    // Each case needs new objects, since a failure stays with the toolkit and the wizard keeps its
    // state.
    ScriptedToolkit t = scripted(c.script);
    Wizard wiz(t);
    t.run(wiz.w);
    EXPECT_TRUE(t.failed()) << c.script;
    EXPECT_EQ(t.failure(), c.failure) << c.script;
  }
}

TEST(ScriptedToolkit, ScriptErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"press\n", "line 1: wrong number of arguments for 'press'"},
      {"\n\nklik \"x\"\n", "line 3: unknown action 'klik'"},
      {"type \"a\n", "line 1: missing closing '\"'"},
      {"close later\n", "line 1: expected 'close' or 'close after N ticks'"},
      {"wait many\n", "line 1: expected 'wait N'"},
  };
  for (const Case& c : cases) {
    auto parsed = parseScript(c.script);
    ASSERT_FALSE(parsed.isOk()) << c.script;
    EXPECT_EQ(parsed.status().message(), c.error);
  }
  // Quoted arguments lose their quotes, and the numbers of close after and wait arrive as count.
  auto ok = parseScript("close after 3 ticks\nwait 2\nchoose \"Rodzaj\" \"Import\"\n");
  ASSERT_TRUE(ok.isOk());
  EXPECT_EQ((*ok)[0].verb, ScriptVerb::CloseAfter);
  EXPECT_EQ((*ok)[0].count, 3);
  EXPECT_EQ((*ok)[1].count, 2);
  EXPECT_EQ((*ok)[2].args, (std::vector<std::string>{"Rodzaj", "Import"}));
}

// A job of ten steps in a progress window; a close request asks the job's
// stop question.
struct Job {
  int steps = 0;
  int asked = 0;
  Toolkit* toolkit = nullptr;
  ProgressWindow window{"TRAVEX002", "Eksport danych..."};
  // Gives true when the job ran to its end and false when the stop question ended it.
  bool run() {
    return window.run(
        ProgressWindow::Job{
            .step =
                [this] {
                  // The step that reaches 10 returns false and so ends the job; it still counts,
                  // which makes ten steps.
                  ++steps;
                  window.setLine(1, "Wyeksportowano rekordów " + std::to_string(steps) + " z 10");
                  window.setPercent(steps, 10);
                  window.addRows();
                  return steps < 10;
                },
            .stop =
                [this] {
                  ++asked;
                  // Only button 1 stops the job: Nie, or a message closed without a choice, gives
                  // another number and the job goes on.
                  return toolkit->messageBox(MessageSpec{.caption = "KRONVA:  Pytanie",
                                                         .text = "Czy chcesz przerwać proces eksportu?",
                                                         .buttons = "&Tak|&Nie",
                                                         .defaultButton = 2}) == 1;
                }},
        toolkit);
  }
};

// An empty script is enough, since the window ticks by itself and needs no user. After the third
// step the bar is at 3 of 10, the 30% looked for below.
TEST(ScriptedToolkit, ProgressWindowRunsOneStepPerTickUntilTheEnd) {
  ScriptedToolkit t = scripted("");
  Job job;
  job.toolkit = &t;
  EXPECT_TRUE(job.run());
  EXPECT_FALSE(t.failed()) << t.failure();
  EXPECT_EQ(job.steps, 10);
  EXPECT_EQ(job.asked, 0);
  EXPECT_EQ(job.window.state().percent, 100);
  EXPECT_TRUE(shows(t, "text WYKONANO: text \"Wykonano 30%\""));
  EXPECT_TRUE(shows(t, "progress PROGRESS: value 100"));
}

TEST(ScriptedToolkit, CloseRequestBetweenTicksAsksTheStopQuestion) {
  // "Nie" goes on; "Tak" stops before the next step.
  ScriptedToolkit t = scripted("close after 3 ticks\nanswer \"Nie\"\nclose after 2 ticks\nanswer \"Tak\"\n");
  Job job;
  job.toolkit = &t;
  // Three steps run before the first close request; Nie lets two more run, and Tak then stops the
  // job at 5 of 10.
  EXPECT_FALSE(job.run());
  EXPECT_FALSE(t.failed()) << t.failure();
  EXPECT_EQ(job.asked, 2);
  EXPECT_EQ(job.steps, 5);
  EXPECT_TRUE(shows(t, "message \"KRONVA:  Pytanie\": \"Czy chcesz przerwać proces eksportu?\""));
}

TEST(ScriptedToolkit, ActionsForALaterWindowWaitForTheJob) {
  // The wizard runs the job from its button; the job ticks on while the
  // script's next action is meant for the wizard.
  ScriptedToolkit t = scripted("press \"Dalej\"\npress \"Zakończ\"\nanswer \"Tak\"\n");
  Wizard wiz(t);
  Job job;
  job.toolkit = &t;
  // The original handler is copied first, or the wrapper would call itself. DALEJ runs the whole
  // job and only then turns the page. Zakończ names no button of the progress window, so that
  // action waits until the wizard is in control again instead of failing.
  auto previous = wiz.w.onAccepted;
  wiz.w.onAccepted = [&](Window& w, const std::string& id) {
    if (id == "DALEJ") job.run();
    previous(w, id);
  };
  EXPECT_EQ(t.run(wiz.w), 7);
  EXPECT_FALSE(t.failed()) << t.failure();
  EXPECT_EQ(job.steps, 10);
}

// opened() keeps documents and programs in one list, in the order they were asked for, with a
// program's argument after its name and a space. Neither call needs a script action.
TEST(ScriptedToolkit, DesktopActionsAreRecorded) {
  ScriptedToolkit t = scripted("");
  t.openDocument("/tmp/eksport.txt");
  EXPECT_TRUE(t.startProgram("notepad.exe", {"mag_import_log.txt"}));
  EXPECT_EQ(t.opened(), (std::vector<std::string>{"/tmp/eksport.txt", "notepad.exe mag_import_log.txt"}));
  EXPECT_TRUE(shows(t, "open \"/tmp/eksport.txt\""));
  EXPECT_FALSE(t.failed());
}

}  // namespace
}  // namespace travex::host
