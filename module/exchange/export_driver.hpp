// The master-data export driver: writes a complete exchange file of the
// chosen modules inside the export's progress window, one step per tick of
// its event loop (the start line and header, each module line, each table
// section's beginning, each row, each end), so that a close request between
// two ticks can ask the stop question.
//
// Every statement of the export runs inside one read transaction (unless the
// caller holds one already), so that each section's count and rows, and all
// sections together, come from one consistent state of the database.
//
// A stop (the user's answer, the host's interrupt, a refused value, a
// missing catalogue) and a failure (a statement, the file) set the stop code
// to 1; the remaining table sections are then left out, but the module ends
// and the end line are still written, so the file is complete in form and
// short of rows and tables.
//
// The file is written under a temporary name beside it (FileSink) and takes
// its name only when the export finished or the user stopped it (the stop
// question warns that the file will be incomplete). After any other stop
// or a failure, and when the process dies on the way, a file of that name
// keeps what it held before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/export_options.hpp"
#include "module/exchange/section_writer.hpp"

namespace travex {
class Toolkit;
}

namespace travex::exchange {

struct ExportRequest {
  ExportOptions options;
  std::string fileName;  // created anew; an existing file is replaced
  // Where the bytes go instead of the file (tests); null: fileName.
  ExchangeSink* sink = nullptr;
  ExportScope scope = sessionScope();
  // The moment written into the header; null: the local clock.
  std::function<ExportTimestamp()> clock;
  // Polled once per tick; true stops the export as the user's stop does,
  // without a question (a terminal's Ctrl-C).
  std::function<bool()> interrupted;
  // Shows the progress window; null: the host runtime's toolkit.
  Toolkit* toolkit = nullptr;
};

enum class ExportOutcome {
  Finished,  // every chosen module written whole
  Stopped,   // the user's stop, a refused value or a missing catalogue view
  Failed,    // the file could not be created or written, or a statement failed
};

struct ExportResult {
  ExportOutcome outcome = ExportOutcome::Finished;
  StopReason reason = StopReason::None;
  std::string message;  // why it did not finish (one line), empty when it did
  std::uint64_t rows = 0;
  int sections = 0;      // complete table sections
  bool written = false;  // the file now holds what this export wrote
  // Values written with '?' for characters Windows-1250 cannot hold: how
  // many, the first of them as warning lines (export_log.hpp), and the
  // export log that names every one (empty when none was written).
  std::uint64_t replacedValues = 0;
  std::vector<std::string> replacedTexts;
  std::string logPath;
};

// Runs the export; leaves stopCode() at 0 when it finished, 1 otherwise.
ExportResult runMasterDataExport(const ExportRequest& request);

// The local clock as the header writes it.
ExportTimestamp localTimestamp();

}  // namespace travex::exchange
