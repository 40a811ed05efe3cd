#include "tests/host/ui/ui_driver.hpp"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdlib>
#include <filesystem>

namespace travex::test {
namespace {
// Polls before a step counts as stuck: far more than any step needs, so
// it only ends a test that would otherwise never return.
constexpr int kStuckPolls = 3000;
constexpr int kPollMs = 5;
}  // namespace

QApplication& qtApp() {
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_host_ui";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);  // lives to the end of the process
  }();
  return *app;
}

namespace {
// The fixtures hold a QtToolkit member, which needs the application when the
// fixture is constructed, before its SetUp runs: create it once before any
// test.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { qtApp(); }
};
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
}  // namespace

host::WindowView* topView() { return dynamic_cast<host::WindowView*>(QApplication::activeModalWidget()); }

UiDriver::UiDriver() {
  qtApp();
  timer_.setInterval(kPollMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

UiDriver::~UiDriver() { timer_.stop(); }

UiDriver& UiDriver::onWindow(std::string name, std::function<void(host::WindowView&)> act) {
  QString wanted = QString::fromStdString(name);
  return on<host::WindowView>("window " + name, std::move(act),
                              [wanted](host::WindowView& v) { return v.objectName() == wanted; });
}

void UiDriver::poll() {
  if (acting_ || finished()) return;
  QWidget* top = QApplication::activeModalWidget();
  // A dialog that has just closed may still be listed until its loop ends.
  if (top && !top->isVisible()) top = nullptr;
  std::function<void()> act = top ? steps_[next_].match(top) : std::function<void()>{};
  if (!act) {
    if (++idlePolls_ > kStuckPolls) {
      failures_.push_back("stuck waiting for " + steps_[next_].what);
      next_ = steps_.size();
      unwind();
    }
    return;
  }
  idlePolls_ = 0;
  ++next_;
  acting_ = true;
  // Queued, so that a nested event loop the act starts (a dialog it opens)
  // still sees this timer fire.
  QTimer::singleShot(0, top, [this, act] {
    acting_ = false;
    act();
  });
}

void UiDriver::unwind() {
  // Closes what is on top, one at a time from the event loop, until nothing
  // modal is left; it needs no driver, which may be gone by then.
  static const std::function<void()> closeTop = [] {
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible()) return;
    if (auto* view = dynamic_cast<host::WindowView*>(top)) {
      view->abortRun();
    } else if (auto* dialog = dynamic_cast<QDialog*>(top)) {
      dialog->done(0);
    }
    QTimer::singleShot(0, closeTop);
  };
  QTimer::singleShot(0, closeTop);
}

std::string screenshot(QWidget& widget, const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(TRAVEX_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  widget.grab().save(QString::fromStdString(path));
  return path;
}

}  // namespace travex::test
