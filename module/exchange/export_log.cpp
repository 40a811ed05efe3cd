/*
 * Writes export warnings to a log file that comes into being with the first line, so an export
 * that reports nothing creates none. The constructor fixes the path, and an empty path turns both
 * clearOld and line into no-ops.
 */
#include "module/exchange/export_log.hpp"

#include <unistd.h>

#include <filesystem>

#include "module/frame/text.hpp"
#include "module/kernel/new_files.hpp"

namespace travex::exchange {
namespace {

constexpr std::size_t kLogLineChars = 300;

}  // namespace

std::string replacedValueText(std::string_view table, std::string_view key, std::string_view column) {
  return "Tabela " + std::string(table) + ", wiersz " + std::string(key) + ", kolumna " +
         std::string(column) + ": znaki spoza strony kodowej Windows-1250 zapisano jako \"?\"";
}

void ExportLog::FileCloser::operator()(std::FILE* f) const {
  if (f) std::fclose(f);
}

ExportLog::ExportLog(const std::string& folder) {
  if (!folder.empty()) path_ = (std::filesystem::path(folder) / std::string(kExportLogName)).string();
}

ExportLog::~ExportLog() = default;

void ExportLog::clearOld() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

void ExportLog::line(std::string_view text) {
  if (path_.empty() || failed_) return;
  if (!file_) {
    // A failed creation or write sets failed_, and later calls return at once, so the caller
    // learns of it only through an empty writtenPath() when creation failed.
    auto created = replaceWithNewFile(path_);
    if (!created) {
      failed_ = true;
      return;
    }
    file_.reset(*created);
    written_ = path_;
  }
  // The cut comes before the line end is added, so a shortened line still ends in CR LF.
  std::string bytes = text::toCp1250(text::left(text, kLogLineChars));
  bytes += "\r\n";
  // Flushed line by line: the log is read while the wizard still shows.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() ||
      std::fflush(file_.get()) != 0) {
    failed_ = true;
  }
}

}  // namespace travex::exchange
