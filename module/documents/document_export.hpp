// The document and order export: one exchange file holding the documents
// or orders of one kind with every master row they depend on, in one
// module section (the kind's table list: exchange_modules.hpp), written in
// the export's progress window, one step per tick of its event loop.
//
// The sections are written by the master-data export's section writer in
// the document style (section_writer.hpp: "TABELA ", the catalogue by
// expr2 alone, columns "c.NAME", the stop caption "Eksporter:  Pytanie"),
// their rows chosen by the dependent-row selection (row_selection.hpp); in
// the documents kind the prices are limited to those the view
// ARTYKUL_CENA_IE lists for the company with mm = 1.
//
// Every statement runs inside one read transaction (unless the caller holds
// one), so that all sections come from one state of the database. A file
// that cannot be created, a failing statement (the progress total aside,
// which is only a hint), a value the format cannot carry, a missing
// catalogue and the user's stop all set the stop code to 1: the later
// sections are left out, "</HM>" and the end line are still written. The
// file is written under a temporary name and takes its name only when the
// export finished or the user stopped it (exchange_writer.hpp, FileSink).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "module/documents/document_exchange.hpp"
#include "module/exchange/export_driver.hpp"

namespace travex {
class Toolkit;
}

namespace travex::documents {

struct DocumentExportRequest {
  exchange::DocumentKind kind = exchange::DocumentKind::Documents;
  // The document or order of the two positions kinds, as a whole number.
  std::string givenId;
  std::string fileName;  // created anew; an existing file is replaced
  // Where the bytes go instead of the file (tests); null: fileName.
  exchange::ExchangeSink* sink = nullptr;
  exchange::ExportScope scope = exchange::sessionScope();
  // The moment written into the header; null: the local clock.
  std::function<exchange::ExportTimestamp()> clock;
  // Polled once per tick; true stops the export as the user's stop does.
  std::function<bool()> interrupted;
  // Shows the progress window; null: the host runtime's toolkit.
  Toolkit* toolkit = nullptr;
};

// Runs the export; leaves exchange::stopCode() at 0 when it finished, 1
// otherwise.
exchange::ExportResult runDocumentExport(const DocumentExportRequest& request);

// EKSPORT_POZ_DOK: the export of the kind exchangeState() chooses, of its
// given id, to its exportFilePath; clears both modes at the end.
exchange::ExportResult runDocumentExportFromState();

// The steps of the export as procedures of their own, working on the export
// the calling thread runs (the driver calls them in this order):
//   NAGLOWEK_POZ_DOK        the header group and the module line
//   SUMA_POSTEPU_POZ_DOK    the progress total
//   EKSPORT_SEKCJI_POZ_DOK  one whole table section, by the two below:
//   FORM_NAGLOWEK_POZ_DOK   its column header and column-type line
//   EKSPORT_TAB_POZ_DOK     its row-count line and rows
// Outside a running export there is no open file: the file-writing steps
// show that in the fatal-error prompt and write nothing; the progress total
// is computed for the kind exchangeState() chooses and kept there.
void writeHeaderStep();
void progressTotalStep();
void sectionStep(std::string_view table);
void columnHeaderStep(std::string_view table);
void rowsStep(std::string_view table);

}  // namespace travex::documents
