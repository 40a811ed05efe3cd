// The default temporary folder of a session: a folder of this user alone,
// created with mode 0700, from the first of $XDG_RUNTIME_DIR, the cache
// folder and /tmp/kronva-<uid> that applies; what lies there already is
// checked, never trusted.
#include "host/runtime/temp_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace travex::host {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one scope (nullopt: unset).
class Environment {
 public:
  // Notes the value in force before changing it, so several names, or one name twice, can be set
  // in the same scope. Only the pointer to the name is kept, so the name must outlive this object;
  // the callers pass string literals.
  void set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    // The old value is copied at once, since the pointer from getenv may be invalid after the
    // setenv or unsetenv below.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Undoes the changes newest first, so that a name set twice ends with its oldest value: from /a
  // set to /b and then /c, the way back is /b, then /a.
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first, it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Looks at the entry itself and does not follow a link. The mask keeps the nine rwx bits, so a
// set-group-ID bit inherited from a parent folder does not spoil the comparison with owner_all.
fs::perms permsOf(const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::all; }

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "travex_tempdir_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, which is why it gets the string's own
    // buffer and why the pattern is the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root_;
};

TEST_F(TempFolderTest, PicksTheFirstThatAppliesAndMakesItPrivate) {
  const fs::path runtime = root_ / "run";
  fs::create_directory(runtime);
  // The mode is set explicitly because create_directory is subject to the umask: with 022 the
  // folder would be 0755 and open to others, and the first case would not apply.
  fs::permissions(runtime, fs::perms::owner_all);
  const fs::path openRuntime = root_ / "run-open";
  fs::create_directory(openRuntime);
  fs::permissions(openRuntime, fs::perms::all);
  const fs::path home = root_ / "home";
  struct Case {
    const char* name;
    std::optional<std::string> runtimeDir, cacheHome, homeDir;
    fs::path expected;
  };
  // Each row leads to one place in the order of choice. The second row gives a runtime folder with
  // mode 0777, so the choice moves on to the home. The fourth row expects the same path as the
  // second and therefore meets a folder that already exists.
  const std::vector<Case> cases = {
      {"runtime folder", runtime.string(), std::nullopt, home.string(), runtime / "kronva"},
      {"runtime folder others may enter", openRuntime.string(), std::nullopt, home.string(),
       home / ".cache/kronva/tmp"},
      {"cache home", std::nullopt, (root_ / "cache").string(), home.string(), root_ / "cache/kronva/tmp"},
      {"home", std::nullopt, std::nullopt, home.string(), home / ".cache/kronva/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one round of the loop, so the next case starts from the real environment, also
    // when an ASSERT leaves the test early.
    Environment env;
    env.set("XDG_RUNTIME_DIR", c.runtimeDir);
    env.set("XDG_CACHE_HOME", c.cacheHome);
    env.set("HOME", c.homeDir);
    auto folder = defaultTempFolder();
    ASSERT_TRUE(folder) << folder.status().message();
    EXPECT_EQ(*folder, c.expected.string());
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_EQ(permsOf(*folder), fs::perms::owner_all);
  }
}

// A home that cannot hold the folder leaves the user's own under /tmp.
TEST_F(TempFolderTest, HomeThatCannotHoldItFallsBackToTheUsersFolderInTmp) {
  // A plain file as the home stops the creation of .cache beneath it for root too, which a folder
  // without write permission would not.
  const fs::path notAFolder = root_ / "home-file";
  {
    std::FILE* f = std::fopen(notAFolder.c_str(), "w");
    std::fclose(f);
  }
  Environment env;
  env.set("XDG_RUNTIME_DIR", std::nullopt);
  env.set("XDG_CACHE_HOME", std::nullopt);
  env.set("HOME", notAFolder.string());
  auto folder = defaultTempFolder();
  ASSERT_TRUE(folder) << folder.status().message();
  // This folder lies outside root_, so TearDown leaves it and a later run may find it there.
  EXPECT_EQ(*folder, "/tmp/kronva-" + std::to_string(::geteuid()));
  EXPECT_EQ(permsOf(*folder), fs::perms::owner_all);
}

TEST_F(TempFolderTest, WhatLiesThereIsCheckedFirst) {
  // A folder others could enter is closed to them.
  const fs::path open = root_ / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  EXPECT_TRUE(ensurePrivateFolder(open.string()));
  EXPECT_EQ(permsOf(open), fs::perms::owner_all);

  // A link (it could point anywhere) and a file are refused.
  const fs::path link = root_ / "link";
  // The link points to a real folder that is 0700 by now, so the refusal can only come from its
  // being a link.
  fs::create_directory_symlink(open, link);
  Status s = ensurePrivateFolder(link.string());
  EXPECT_FALSE(s);
  EXPECT_NE(s.message().find("is not a folder"), std::string::npos) << s.message();
  const fs::path file = root_ / "file";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_FALSE(ensurePrivateFolder(file.string()));
}

}  // namespace
}  // namespace travex::host
