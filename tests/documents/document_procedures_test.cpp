// The document export's procedures in libtravex.so, each under its name
// with its signature, as the host calls them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DocumentProcedures, AreExportedWithTheirSignatures) {
  void* lib =
      ::dlopen((std::string(TRAVEX_BINARY_DIR) + "/module/libtravex.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto signature = reinterpret_cast<const char* (*)(const char*)>(::dlsym(lib, "travex_export_signature"));
  ASSERT_NE(signature, nullptr);
  const std::pair<const char*, const char*> procedures[] = {
      {"EKSPORT_POZ_DOK", "v()"},         {"NAGLOWEK_POZ_DOK", "v()"},       {"SUMA_POSTEPU_POZ_DOK", "v()"},
      {"EKSPORT_SEKCJI_POZ_DOK", "v(s)"}, {"FORM_NAGLOWEK_POZ_DOK", "v(s)"}, {"EKSPORT_TAB_POZ_DOK", "v(s)"},
  };
  for (const auto& [name, sig] : procedures) {
    ASSERT_NE(signature(name), nullptr) << name;
    EXPECT_STREQ(signature(name), sig) << name;
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  }
  EXPECT_NE(::dlsym(lib, "travex_document_export_job"), nullptr);
  // Kept loaded: the library's thread-local state is destroyed at thread exit.
}

}  // namespace
