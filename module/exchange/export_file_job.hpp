// What every export into an exchange file shares, the master-data export
// and the document and order export alike: the file made at the start
// under a temporary name (or the caller's sink), the writer and the export
// state over the host's gateway in one read transaction, "SET DATEFORMAT
// ymd" and the start line; a table section written row by row, one row per
// tick; at the end "SET DATEFORMAT ydm", the end line, the file kept or left
// as it was, and the outcome. The drivers add their header, modules and
// sections.
#pragma once

#include <memory>
#include <string>

#include "module/exchange/export_driver.hpp"
#include "module/exchange/export_log.hpp"
#include "module/exchange/section_writer.hpp"

namespace travex {
class ProgressWindow;
}

namespace travex::exchange {

class ExportFileJob {
 public:
  ExportFileJob(const ExportFileJob&) = delete;
  ExportFileJob& operator=(const ExportFileJob&) = delete;

  // The user's stop between two ticks (or the window closed early).
  void stopByUser();
  ExportResult result() const;

 protected:
  ExportFileJob(ExchangeSink* sink, std::string fileName, ProgressWindow& progress);
  ~ExportFileJob() = default;

  // Creates the file (or takes the sink), the writer and the state in the
  // style given, begins the read transaction, writes the start line and
  // sets the date format. False when the file could not be created: the
  // warning was shown, the stop code is set and nothing else happened.
  bool openFile(const SectionStyle& style);
  // A write's failure stops the export (the first one is shown).
  void check(const Status& s);
  // A statement's failure: shown as a warning, the export stops.
  void failStatement(const Status& s);
  // One row of the open section (section_); false when the section has
  // ended and been closed.
  bool sectionRow();
  // The date format back, the end line, the file kept when the export is
  // whole or the user stopped it, else left as it was; the transaction
  // ended. fatalDateFormat: a failure of "SET DATEFORMAT ydm" goes to the
  // fatal-error prompt instead of stopping the export.
  void finishFile(bool fatalDateFormat);

  ProgressWindow& progress_;
  std::unique_ptr<ExchangeWriter> writer_;
  std::unique_ptr<ExportState> state_;
  std::unique_ptr<SectionWriter> section_;

 private:
  ExchangeSink* givenSink_;
  std::string fileName_;
  std::unique_ptr<FileSink> file_;
  ExchangeSink* sink_ = nullptr;
  ExportLog log_;
  bool ownTransaction_ = false;
  bool created_ = false;
  bool written_ = false;
  std::string createError_;
};

}  // namespace travex::exchange
