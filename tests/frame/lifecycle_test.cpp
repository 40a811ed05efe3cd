// Lifecycle of the module: the start and stop marks, the reporter and
// store kept or replaced, the order of the host tables and libraries, and
// module state per thread. Each case runs on a fresh thread, which starts
// with fresh module state as a freshly loaded library does.
#include "module/kernel/lifecycle.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/fieldchooser/article_fields.hpp"
#include "module/frame/error_reporter.hpp"
#include "module/frame/session.hpp"
#include "module/frame/settings_store.hpp"
#include "module/kernel/window_frame.hpp"

namespace travex {
namespace {
namespace fs = std::filesystem;

// A host on its own database file, attached to the calling thread.
struct ThreadHost {
  explicit ThreadHost(const std::string& path) {
    auto opened = host::SqliteGateway::open(path);
    EXPECT_TRUE(opened.isOk()) << opened.status().message();
    gateway = std::move(*opened);
    services = std::make_unique<host::HostServices>(*gateway, toolkit);
    attachHost(services.get());
  }
  ~ThreadHost() { attachHost(nullptr); }
  std::unique_ptr<host::SqliteGateway> gateway;
  host::ScriptedToolkit toolkit;
  std::unique_ptr<host::HostServices> services;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_life_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string db(const char* name = "host.db") const { return (dir_ / name).string(); }
  // Runs body on a new thread with a host attached: fresh module state.
  void onFreshThread(const std::function<void(ThreadHost&)>& body, const char* name = "host.db") {
    std::string path = db(name);
    std::thread t([&] {
      ThreadHost h(path);
      body(h);
    });
    t.join();
  }
  fs::path dir_;
};

const std::vector<std::string> kInits = {"HOSTDATA:INIT", "HOSTRUN:INIT", "HOSTPARTY:INIT"};
const std::vector<std::string> kKills = {"HOSTDATA:KILL", "HOSTRUN:KILL", "HOSTPARTY:KILL"};

TEST_F(LifecycleTest, StartWithNullArgumentsKeepsTheModulesOwn) {
  onFreshThread([](ThreadHost& h) {
    EXPECT_FALSE(moduleStarted());
    moduleStart(nullptr, nullptr);
    EXPECT_TRUE(moduleStarted());
    EXPECT_EQ(&errorReporter(), &moduleErrorReporter());
    EXPECT_EQ(&settingsStore(), &moduleSettingsStore());
    // The reporter goes to every host table, in the host's order.
    EXPECT_EQ(h.services->reporterRegistrations(),
              std::vector<std::string>(kReporterTables.begin(), kReporterTables.end()));
    EXPECT_EQ(h.services->registeredReporter(), &moduleErrorReporter());
    // The host libraries get the arguments as given: null.
    EXPECT_EQ(h.services->libraryCalls(), kInits);
    auto* data = static_cast<host::RecordingHostLibrary*>(h.services->hostLibrary(HostLibraryId::Data));
    EXPECT_EQ(data->reporter(), nullptr);
    EXPECT_EQ(data->store(), nullptr);
  });
}

TEST_F(LifecycleTest, ArgumentsReplaceTheCurrentAndASecondStartChangesNothing) {
  onFreshThread([](ThreadHost& h) {
    BasicErrorReporter hostReporter;
    BasicErrorReporter otherReporter;
    IniSettingsStore otherStore(std::string{});
    moduleStart(&hostReporter, nullptr);
    EXPECT_EQ(&errorReporter(), &hostReporter);
    EXPECT_EQ(&settingsStore(), &moduleSettingsStore());
    moduleStart(&otherReporter, &otherStore);
    EXPECT_EQ(&errorReporter(), &hostReporter);
    EXPECT_EQ(&settingsStore(), &moduleSettingsStore());
    EXPECT_EQ(h.services->libraryCalls(), kInits);
    EXPECT_EQ(h.services->reporterRegistrations().size(), kReporterTables.size());
    EXPECT_EQ(h.services->registeredReporter(), &hostReporter);
  });
}

TEST_F(LifecycleTest, StopWithoutStartStopsTheLibrariesOnce) {
  onFreshThread([](ThreadHost& h) {
    moduleStop();
    moduleStop();
    EXPECT_TRUE(moduleStopped());
    EXPECT_FALSE(moduleStarted());
    EXPECT_EQ(h.services->libraryCalls(), kKills);
  });
}

TEST_F(LifecycleTest, StartStopStartStartsOnceAndStopsOnce) {
  onFreshThread([](ThreadHost& h) {
    moduleStart(nullptr, nullptr);
    moduleStop();
    moduleStart(nullptr, nullptr);
    moduleStop();
    std::vector<std::string> expected = kInits;
    expected.insert(expected.end(), kKills.begin(), kKills.end());
    EXPECT_EQ(h.services->libraryCalls(), expected);
    EXPECT_TRUE(moduleStarted());
    EXPECT_TRUE(moduleStopped());
  });
}

TEST_F(LifecycleTest, EachThreadHasItsOwnModuleStateAndHostRecords) {
  std::string pathA = db("a.db");
  std::string pathB = db("b.db");
  ThreadHost* hostA = nullptr;
  std::thread a([&] {
    ThreadHost h(pathA);
    hostA = &h;
    session().GLO_ID_FIRMY = 7;
    moduleStart(nullptr, nullptr);
    fieldchooser::articleTransferList().add("nazwa");
    std::thread b([&] {
      ThreadHost other(pathB);
      // Nothing of thread a is seen here.
      EXPECT_FALSE(moduleStarted());
      EXPECT_EQ(session().GLO_ID_FIRMY, 0);
      EXPECT_EQ(fieldchooser::articleTransferList().size(), 0u);
      EXPECT_NE(&hostRuntime(), hostA->services.get());
      EXPECT_NE(&hostRuntime().vax(), &hostA->services->vax());
      session().GLO_ID_FIRMY = 9;
      hostRuntime().record("KONTRAHENT").set("ID_KONTRAHENTA", "5");
      moduleStop();
    });
    b.join();
    EXPECT_TRUE(moduleStarted());
    EXPECT_FALSE(moduleStopped());
    EXPECT_EQ(session().GLO_ID_FIRMY, 7);
    EXPECT_FALSE(hostRuntime().record("KONTRAHENT").has("ID_KONTRAHENTA"));
    EXPECT_EQ(fieldchooser::articleTransferList().names(), std::vector<std::string>{"NAZWA"});
  });
  a.join();
}

TEST_F(LifecycleTest, TheSessionIsTheHostsOnceAttached) {
  onFreshThread([](ThreadHost& h) {
    // The runtime binds the session of the thread that made it; the module
    // reads and writes that same record.
    EXPECT_EQ(&session(), &h.services->sessionRecord());
    session().GLO_MODUL_TRAVEX = 1;
    EXPECT_EQ(h.services->sessionRecord().GLO_MODUL_TRAVEX, 1);
  });
}

TEST_F(LifecycleTest, WindowFrameNamesTheWindowAndKeepsItsPosition) {
  std::string ini = (dir_ / "kronva.ini").string();
  onFreshThread([&](ThreadHost& h) {
    session().GLO_PATH_INI = ini;
    moduleStart(nullptr, nullptr);
    h.toolkit.add(*host::parseScript("close\nclose"));
    Window w("Import_Eksport", "Import/Eksport");
    std::string seen;
    w.onOpened = [&](Window&) { seen = errorReporter().procedure(); };
    {
      WindowFrame frame(w, {.exchange = true});
      EXPECT_EQ(session().GLO_MODUL_TRAVEX, 1);
      frame.run();
      w.setGeometry(WindowGeometry{.x = 1, .y = 2, .width = 300, .height = 200, .valid = true});
    }
    EXPECT_EQ(seen, "Import_Eksport");
    EXPECT_EQ(errorReporter().procedure(), "");
    EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
    // The next opening restores the saved position from the module's store
    // on GLO_PATH_INI.
    Window again("Import_Eksport", "Import/Eksport");
    {
      WindowFrame frame(again);
      EXPECT_EQ(again.geometry().width, 300);
      frame.run();
    }
    EXPECT_FALSE(h.toolkit.failed()) << h.toolkit.failure();
  });
  IniSettingsStore check(ini);
  EXPECT_EQ(check.get("Import_Eksport", "Height"), "200");
}

}  // namespace
}  // namespace travex
