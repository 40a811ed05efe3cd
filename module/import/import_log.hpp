// The import log: the text file "mag_import_log.txt" in the session's
// temporary folder GLO_CUTEMP, created anew by each import (master data and
// documents alike) and written one line per event, Windows-1250 with CR LF.
//
// Every line is cut to 300 characters. Table names, column names and values
// in the failure entries are trimmed; the database's error text is cut to
// 199 characters. A line break inside a value (a multi-line key, an error
// text) would split one entry over several lines, so it becomes a space.
//
// Writing never stops an import: a failed write is remembered in status()
// and later lines are still attempted.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "module/frame/status.hpp"

namespace travex::import {

inline constexpr std::string_view kImportLogName = "mag_import_log.txt";
inline constexpr std::size_t kLogLineChars = 300;
inline constexpr std::size_t kLogErrorChars = 199;

class ImportLog {
 public:
  ImportLog() = default;
  ~ImportLog();
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;

  // GLO_CUTEMP joined with "mag_import_log.txt".
  static std::string defaultPath();

  // Creates the file empty, as a new file that replaces an old log (or
  // whatever else lay under that name, a link included) without writing
  // through it; readable by its owner only. Closes any log opened before.
  Status open(const std::string& path);
  Status open() { return open(defaultPath()); }
  // Flushes and closes; returns the first failure of the log's life, if any.
  Status close();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  const Status& status() const { return status_; }

  // One line of text.
  void line(std::string_view text);

  // "  Blad wstawiania danych do T, K=V" / "      blad:E"
  void insertFailure(std::string_view table, std::string_view key, std::string_view value,
                     std::string_view error);
  // "  Blad wstawiania danych do T, K1=V1, K2=V2" / "      blad:E"
  void insertFailure(std::string_view table, std::string_view key1, std::string_view value1,
                     std::string_view key2, std::string_view value2, std::string_view error);
  // "  Blad uaktalniania T danymi o K=V, uaktualniany rekord o K=ID" / "      blad:E"
  void updateFailure(std::string_view table, std::string_view key, std::string_view value,
                     std::string_view id, std::string_view error);
  // "  Blad uaktualniania T danymi o K1=V1, K2=V2"
  // "      uaktualniany rekord o K1=ID1, K2=ID2" / "      blad:E"
  void updateFailure(std::string_view table, std::string_view key1, std::string_view value1,
                     std::string_view key2, std::string_view value2, std::string_view id1,
                     std::string_view id2, std::string_view error);
  // "Brak rekordow w tabeli T"
  void emptySection(std::string_view table);

  // Text appended to the error line of every failure entry ("      blad:E"
  // + detail(E)); the import uses it to name the columns a row overflows.
  void setErrorDetail(std::function<std::string(std::string_view error)> detail) {
    errorDetail_ = std::move(detail);
  }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const;
  };
  void errorLine(std::string_view error);

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  Status status_;
  std::function<std::string(std::string_view)> errorDetail_;
};

}  // namespace travex::import
