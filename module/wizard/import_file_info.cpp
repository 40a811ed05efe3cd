#include "module/wizard/import_file_info.hpp"

#include <filesystem>
#include <optional>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

// The first lines that must hold the start line and the header group.
constexpr int kFormatLines = 10;

constexpr std::string_view kMasterModules[] = {"KONTRAHENT", "CENY", "ARTYKULY", "DEKRETY"};

bool hasStartAndHeader(const std::string& name) {
  auto reader = exchange::ExchangeLineReader::open(name);
  if (!reader) return false;
  bool start = false;
  bool header = false;
  std::string line;
  for (int n = 0; n < kFormatLines && reader->next(line); ++n) {
    if (line.find("<ED>") != std::string::npos) start = true;
    if (line.find("<HG>") != std::string::npos) header = true;
  }
  return start && header;
}

ImportFileInfo badFormat() {
  ImportFileInfo info;
  info.description = std::string(texts::kBadFormat);
  info.importable = false;
  info.showUpdateTexts = false;
  info.showUpdateBoxes = false;
  info.firstUpdateText = std::string(texts::kUpdateText1);
  return info;
}

}  // namespace

Status checkImportFileName(const std::string& name) {
  if (name.empty()) return Status::error(std::string(texts::kNoFileName));
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) return Status::error(std::string(texts::kFileNotFound));
  const std::string openError =
      std::string(texts::kFileOpenErrorStart) + name + std::string(texts::kFileOpenErrorEnd);
  // A folder opens for reading on this system but is no file to import.
  if (!std::filesystem::is_regular_file(name, ec)) return Status::error(openError);
  if (!exchange::ExchangeLineReader::open(name)) return Status::error(openError);
  return Status::ok();
}

ImportFileInfo describeImportFile(const std::string& name, std::string_view databaseVersion) {
  if (!hasStartAndHeader(name)) return badFormat();
  auto reader = exchange::ExchangeLineReader::open(name);
  if (!reader) return badFormat();
  auto header = exchange::readHeaderGroup(*reader);
  if (!header) return badFormat();

  ImportFileInfo info;
  info.firstUpdateText = std::string(texts::kUpdateText1);
  info.description = "   " + header->text + ". ";

  const std::optional<double> dbVersion = exchange::parseVersion(databaseVersion);
  if (header->version && dbVersion.value_or(0) < *header->version) {
    info.description = std::string(texts::kVersionMismatch) + std::string(texts::kVersionFile) +
                       header->versionText + std::string(texts::kVersionDatabase) +
                       std::string(databaseVersion);
    info.importable = false;
    info.showUpdateTexts = false;
    info.showUpdateBoxes = false;
  }

  // The kind is judged on the header itself, also when the version text
  // has replaced the description.
  bool master = false;
  for (std::string_view module : kMasterModules) {
    if (header->text.find(module) != std::string::npos) master = true;
  }
  if (!master) {
    info.firstUpdateText = std::string(texts::kWrongKind);
    info.importable = false;
    info.showUpdateBoxes = false;
  }
  return info;
}

std::string databaseVersion() {
  return hostRuntime().funcSql("SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3");
}

}  // namespace travex::wizard
