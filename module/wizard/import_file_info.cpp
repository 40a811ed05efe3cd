#include "module/wizard/import_file_info.hpp"

#include <filesystem>
#include <optional>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

// The first lines that must hold the start line and the header group.
constexpr int kFormatLines = 10;

constexpr std::string_view kMasterModules[] = {"KONTRAHENT", "CENY", "ARTYKULY", "DEKRETY"};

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
  auto reader = exchange::ExchangeLineReader::open(name);
  if (!reader) return badFormat();
  auto header = exchange::readHeaderGroup(*reader);
  if (!header) return badFormat();
  // The start line and the group's first line belong among the file's first lines.
  if (header->startLine == 0 || header->startLine > kFormatLines || header->firstLine > kFormatLines) {
    return badFormat();
  }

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

std::string databaseVersion() { return sql::funcSql("SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3"); }

}  // namespace travex::wizard
