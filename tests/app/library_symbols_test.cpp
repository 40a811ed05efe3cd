// libtravex.so exports its procedure table and the host glue, nothing else:
// the dynamic symbols the library defines, as nm lists them, are compared
// with the table the library itself reports (travex_export_name).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kLibrary = std::string(TRAVEX_BINARY_DIR) + "/module/libtravex.so";

// What kronva and the desktop host call besides the procedures.
const std::set<std::string> kGlue = {
    "travex_host_attach",         "travex_export_signature",     "travex_export_name",
    "travex_export_check",        "travex_export_job",           "travex_import_job",
    "travex_inspect_file",        "travex_document_export_job",  "travex_xml_export_job",
    "travex_document_import_job", "travex_intrastat_export_job", "travex_intrastat_import_job",
    "travex_xml_import_job",
};

std::set<std::string> definedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  const std::string cmd = "nm -D --defined-only --format=posix '" + library + "'";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return names;
  char buf[4096];
  std::string out;
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0) << cmd;
  std::istringstream lines(out);
  std::string line;
  // posix format: "name type value size"; a name may hold a colon but no blank.
  while (std::getline(lines, line)) {
    const std::string name = line.substr(0, line.find(' '));
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(LibrarySymbols, ExactlyTheProcedureTableAndTheGlue) {
  void* lib = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto name = reinterpret_cast<const char* (*)(int)>(::dlsym(lib, "travex_export_name"));
  ASSERT_NE(name, nullptr);
  std::set<std::string> table;
  for (int i = 0; const char* n = name(i); ++i) table.insert(n);
  for (const char* procedure :
       {"TRAVEX:INIT", "TRAVEX:KILL", "IMPORT_EKSPORT", "POBIERZPOLEARTYKUTRANSFER", "WYBIERZPOLA"}) {
    EXPECT_EQ(table.count(procedure), 1u) << procedure;
  }
  EXPECT_EQ(table.count("XMLIMPORT"), 1u);

  std::set<std::string> expected = table;
  expected.insert(kGlue.begin(), kGlue.end());
  const std::set<std::string> exported = definedDynamicSymbols(kLibrary);
  for (const std::string& s : exported)
    EXPECT_EQ(expected.count(s), 1u) << "exported but not expected: " << s;
  for (const std::string& s : expected)
    EXPECT_EQ(exported.count(s), 1u) << "expected but not exported: " << s;
  // Kept loaded: the library's thread-local state is destroyed at thread exit.
}

}  // namespace
