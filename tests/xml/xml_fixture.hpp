// Fixture of the XML helper tests: a real host database file, the host's
// services over it with their dialogs recorded (no one answers them), the
// libxml2 DOM, and xmllint as an independent judge of every written file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "host/xml/libxml_dom.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_text.hpp"

namespace travex::xmltest {

namespace fs = std::filesystem;

struct Shown {
  std::string caption;
  std::string text;
  bool operator==(const Shown&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "[" << s.caption << "] " << s.text;
}

// The host services with every dialog recorded instead of shown.
class RecordingHost : public host::HostServices {
 public:
  using HostServices::HostServices;
  void warning(std::string_view text) override {
    shown.push_back({"KRONVA: Ostrzeżenie", std::string(text)});
  }
  int messageBox(std::string_view caption, std::string_view text, std::string_view, int) override {
    shown.push_back({std::string(caption), std::string(text)});
    return 1;
  }
  std::vector<Shown> shown;
};

class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_xml_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto opened = host::SqliteGateway::open((dir_ / "host.db").string());
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    Status created = host::db::createHostDatabase(*gateway_);
    ASSERT_TRUE(created.isOk()) << created.message();
    host_ = std::make_unique<RecordingHost>(*gateway_, toolkit_);
    attachHost(host_.get());
    doc_ = host::libxmlDom().createDocument();
  }
  void TearDown() override {
    xml::setDocumentTextLimit(xml::kDefaultDocumentTextLimit);
    doc_.reset();
    attachHost(nullptr);
    host_.reset();
    gateway_.reset();
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir_);
  }

  // The dialogs shown since the last call.
  std::vector<Shown> shown() { return std::exchange(host_->shown, {}); }

  // Writes text as a file the way the exports do and has xmllint read it:
  // well-formed, UTF-8, no byte-order mark. Returns the file's bytes.
  std::string writeChecked(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    EXPECT_FALSE(text::startsWith(text, "\xEF\xBB\xBF")) << name << " starts with a byte-order mark";
    EXPECT_TRUE(text::isValidUtf8(text)) << name << " is not UTF-8";
    const std::string cmd = "xmllint --noout --encode UTF-8 '" + path.string() + "' 2>&1";
    std::FILE* pipe = ::popen(cmd.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string said;
    if (pipe) {
      char buf[512];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
      EXPECT_EQ(::pclose(pipe), 0) << "xmllint refuses " << name << ":\n" << said << "\n" << text;
    }
    return text;
  }

  fs::path dir_;
  std::unique_ptr<host::SqliteGateway> gateway_;
  host::ScriptedToolkit toolkit_;
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<dom::Document> doc_;
};

}  // namespace travex::xmltest
