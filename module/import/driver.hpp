// The master-data import driver: checks an exchange file and reads it into
// the current company's database inside the import's progress window, one
// line (file check) or one row (import) per tick of its event loop.
//
//   1. The file is opened and the import log created anew; the file check
//      (file_check.hpp) reads it whole. A refused file changes nothing.
//   2. "SET DATEFORMAT ymd", then one write transaction: the database's
//      write lock is taken at once, so a second import into the same
//      database is refused clearly (nothing imported) instead of failing
//      statement by statement while it reports success.
//   3. Module by module, section by section: the module's start steps, the
//      key columns from sp_pkeys, the mapping table, every row to the
//      table's rule, the module's end steps (also after a stop).
//   4. A stop (the user's, a declined question, no company) rolls back the
//      whole import; so does a failed restore of a dropped constraint or
//      index. The mapping tables are dropped inside the transaction, the
//      commit is checked, "SET DATEFORMAT ydm" runs on every way out.
//
// The approval flag, the company pair, the stop code and the article
// transfer list are set afresh by every import.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "module/import/rules/rule_context.hpp"

namespace travex {
class Toolkit;
}

namespace travex::import {

struct ImportRequest {
  std::string fileName;
  ImportOptions options;
  // Runs the whole import and rolls it back at the end instead of
  // committing.
  bool dryRun = false;
  // Polled once per tick; true stops the import as the user's stop does,
  // without the question (a terminal's Ctrl-C).
  std::function<bool()> interrupted;
  // Shows the progress window; null: the host runtime's toolkit.
  Toolkit* toolkit = nullptr;
  // The import log; empty: "mag_import_log.txt" in GLO_CUTEMP.
  std::string logPath;
};

enum class ImportOutcome {
  Finished,  // committed (or, for a dry run, rolled back at the end)
  Stopped,   // stop code 1, 2 or 3: rolled back
  Refused,   // the file could not be opened, failed the check, or another import holds the database
  Failed,    // a statement the import cannot go on without (begin, commit, a restore) failed: rolled back
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Finished;
  std::uint8_t stopCode = 0;
  std::string message;  // why it did not finish (one line); empty when it did
  std::string logPath;
  std::vector<TableStats> tables;  // one per table section, in file order
  std::string unansweredQuestion;  // ImportOptions::askUnanswered off: the first question not asked
};

ImportResult runMasterDataImport(const ImportRequest& request);

// Set once AL_ZATWIERDZ_ARTYKUL ran in a CENY module of the running import.
bool& articlesApproved();

}  // namespace travex::import
