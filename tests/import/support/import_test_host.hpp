// Test support for the import building blocks: a temporary folder, a host
// runtime that records the dialogs it is asked and answers message boxes
// from a queue, and a real host database file opened through the stand-in
// gateway.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"

namespace travex::import::testing {

// Gives the import tests a folder of their own, ways to build and read Windows-1250 files, and a
// host runtime that runs without a user. The folder lives as long as its object and is removed
// with it. The test host attaches itself when it is built, so module code reaches it without being
// handed a pointer. A test queues its answers first, runs the code and then looks at the recorded
// questions.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "travex_import_XXXXXX").string();
    // mkdtemp writes the final name into the pattern itself, hence the writable buffer. On failure
    // the path stays empty.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // Setting TRAVEX_KEEP_TEST_DB to 1 leaves the folder on disk, for a look at the database or
    // the logs after a failed test.
    const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
    if (!path_.empty() && !(keep && std::string(keep) == "1")) {
      // The overload with an error code doesn't throw when a file can't be removed, which matters
      // in a destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  // A copy would remove the same folder when it is destroyed, while the first object is still
  // using it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  // Binary mode keeps the CR LF pairs as they are for the callers to split. A file that can't be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of a Windows-1250 CR LF file, as UTF-8.
inline std::vector<std::string> readLines(const std::string& path) {
  std::string bytes = readBytes(path);
  std::vector<std::string> lines;
  std::size_t from = 0;
  // A closing CR LF adds no empty line at the end, but an empty line between two others is kept.
  // Thus "a", CR LF, CR LF gives two lines, "a" and an empty one.
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    // A last line without CR LF is still returned. The step of 2 then puts the position past the
    // end, which stops the loop.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(text::fromCp1250(bytes.substr(from, end - from)));
    from = end + 2;
  }
  return lines;
}

// Nothing in these tests opens a window; a toolkit call is a test failure.
class NoWindows : public Toolkit {
 public:
  int run(Window&) override {
    ADD_FAILURE() << "unexpected window";
    return 0;
  }
  int messageBox(const MessageSpec& spec) override {
    ADD_FAILURE() << "unexpected message " << spec.caption;
    return 0;
  }
  // Dialogs for files and folders answer as if the user had cancelled and, unlike the two calls
  // above, don't fail the test.
  std::optional<std::string> fileDialog(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<std::string> folderDialog(const FolderDialogSpec&) override { return std::nullopt; }
  void openDocument(std::string_view) override {}
  bool startProgram(std::string_view, const std::vector<std::string>&) override { return false; }
};

struct AskedBox {
  std::string caption;
  std::string text;
  std::string buttons;
  int defaultButton = 0;
};

// A host runtime over a gateway (may be absent for tests that send no SQL).
class TestHost : public HostRuntime {
 public:
  // Keeps the bare pointer, so the gateway must outlive the host; the database fixture resets the
  // host first for that reason. The destructor leaves no host attached, so two of these shouldn't
  // overlap.
  explicit TestHost(SqlGateway* gateway = nullptr) : gateway_(gateway) { attachHost(this); }
  ~TestHost() override { attachHost(nullptr); }

  SqlGateway& gateway() override {
    EXPECT_NE(gateway_, nullptr) << "this test has no database";
    return *gateway_;
  }

  // Answers for the next message boxes (1-based button numbers).
  void answer(int button) { answers_.push_back(button); }
  const std::vector<AskedBox>& asked() const { return asked_; }

  void warning(std::string_view text) override { warnings_.emplace_back(text); }
  int question(std::string_view) override { return 0; }
  int messageBox(std::string_view caption, std::string_view text, std::string_view buttons,
                 int defaultButton) override {
    // Recorded before the answer is looked up, so a question nobody expected still shows in asked.
    asked_.push_back({std::string(caption), std::string(text), std::string(buttons), defaultButton});
    if (answers_.empty()) {
      ADD_FAILURE() << "unanswered message box " << caption;
      // Buttons are numbered from 1, so 0 stands for none of them. The test has already been
      // marked as failed by then.
      return 0;
    }
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  bool fatalError(std::string_view) override { return true; }
  std::string configValue(std::string_view, std::string_view) override { return {}; }
  void setConfigValue(std::string_view, std::string_view, std::string_view) override {}
  int right(std::string_view) override { return 1; }
  long markedCount(int) override { return 0; }
  Toolkit& toolkit() override { return toolkit_; }
  void replaceText(std::string& buffer, std::string_view search, std::string_view replacement) override {
    buffer = text::replaceAll(buffer, search, replacement);
  }
  // Takes the replacement before the search text, the reverse of replaceText, and returns the
  // result where that one changes its buffer.
  std::string replaceProc2(std::string_view replacement, std::string_view search,
                           std::string_view t) override {
    return text::replaceAll(t, search, replacement);
  }
  std::string amountInWords(double, std::string_view) override { return {}; }
  // The two conversions do real work, unlike most calls here, so Polish letters pass through
  // module code as they would in the program.
  std::string ansiToUtf8(std::string_view s) override { return text::fromCp1250(s); }
  std::string utf8ToAnsi(std::string_view s) override { return text::toCp1250(s); }
  std::string windowParameter(std::string_view, std::string_view) override { return {}; }
  void windowClosed(std::string_view) override {}
  // Reading and writing records reports an error, so code that tries it gets a failed status and
  // no made-up data.
  Status fetchRecord(std::string_view, HostRecord&) override { return Status::error("no records here"); }
  Status updateRecord(std::string_view, const HostRecord&) override {
    return Status::error("no records here");
  }
  Status insertRecord(std::string_view, HostRecord&) override { return Status::error("no records here"); }

  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  SqlGateway* gateway_;
  NoWindows toolkit_;
  std::deque<int> answers_;
  std::vector<AskedBox> asked_;
  std::vector<std::string> warnings_;
};

// An exchange file's bytes from UTF-8 lines: Windows-1250, CR LF after each.
inline std::string exchangeBytes(const std::vector<std::string>& lines) {
  std::string out;
  // The last line gets its CR LF too. For lines that Windows-1250 can hold, readLines turns such
  // bytes back into the same list.
  for (const std::string& line : lines) out += text::toCp1250(line) + "\r\n";
  return out;
}

}  // namespace travex::import::testing
