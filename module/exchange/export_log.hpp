// What an export reports about values it could not write as they stand:
// a character that Windows-1250 cannot hold (Cyrillic, CJK, emoji ...)
// goes into the file as '?', and each value so changed is named (table,
// row key, column) in the export log "mag_eksport_log.txt" in the
// session's temporary folder GLO_CUTEMP and in the export's result.
//
// The log is created, as a new file replacing an old one of that name
// (never written through a link), at the first such value; an export that
// changes nothing removes the log of an earlier export, so the log always
// speaks of the last export. Windows-1250 with CR LF, like the import log.
// Writing the log never stops an export.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace travex::exchange {

inline constexpr std::string_view kExportLogName = "mag_eksport_log.txt";
// Values named one by one in the result; the log names every one.
inline constexpr std::size_t kReplacedValuesKept = 1000;

// "Tabela T, wiersz K, kolumna C: znaki spoza strony kodowej Windows-1250
// zapisano jako "?""
std::string replacedValueText(std::string_view table, std::string_view key, std::string_view column);

class ExportLog {
 public:
  // folder: where the log lives; empty: no log file.
  explicit ExportLog(const std::string& folder = {});
  ~ExportLog();
  ExportLog(const ExportLog&) = delete;
  ExportLog& operator=(const ExportLog&) = delete;

  // Removes the log of an earlier export (only the name: a link is
  // removed, not what it points to).
  void clearOld();
  // One warning line; the file is created at the first.
  void line(std::string_view text);
  // The log's path when it was written; empty otherwise.
  const std::string& writtenPath() const { return written_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const;
  };
  std::string path_;
  std::string written_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool failed_ = false;
};

}  // namespace travex::exchange
