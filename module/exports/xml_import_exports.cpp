// OBSLUGUJLOG: the log of the last XML invoice or order import on this
// thread (module/xml/xml_document_import.hpp), as the import window shows
// it; and the command-line job of kronva xml-import, which reads and
// imports one file the way the import window does.
#include <string>

#include "module/exports/export_table.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/xml/xml_document_import.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"
#include "module/xml/xml_profile.hpp"

extern "C" {
TRAVEX_API const char* OBSLUGUJLOG();
TRAVEX_API void travex_xml_import_job(const travex::XmlImportJobRequest* request,
                                      travex::XmlImportJobOutcome* outcome);
}

TRAVEX_EXPORT(OBSLUGUJLOG, "s()");

extern "C" const char* OBSLUGUJLOG() {
  // Uses the same importLogText() as the job below, so after a job on this thread both draw on one
  // log.
  return travex::exports::guarded([] { return travex::exports::textResult(travex::xml::importLogText()); },
                                  static_cast<const char*>(""));
}

namespace {

using travex::Sql;
using travex::SqlId;

}  // namespace

extern "C" void travex_xml_import_job(const travex::XmlImportJobRequest* request,
                                      travex::XmlImportJobOutcome* outcome) {
  *outcome = travex::XmlImportJobOutcome{};
  // Set before any work, so that an exception that escapes before the result is replaced is seen
  // as a failure and not as an empty success.
  outcome->result = travex::JobResult::Failed;
  outcome->message = "unexpected failure";
  travex::exports::guardedVoid([&] {
    namespace xml = travex::xml;
    travex::HostRuntime& host = travex::hostRuntime();
    const bool orders = request->orders;
    // The orders flag steers three things that must agree: the document kind, the renaming of
    // order elements while reading, and the warning text for an unreadable file.
    const xml::XmlDocumentKind kind = orders ? xml::XmlDocumentKind::Order : xml::XmlDocumentKind::Invoice;
    // Only fills the outcome; a refusal that should also appear as a host warning has to call
    // host.warning itself, as the file check below does.
    auto refuse = [&](std::string message) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = std::move(message);
    };

    xml::XmlProfile profile;
    // Without a contractor in the request the profile stays as constructed, and the import is
    // given a null profile unless chosen() says otherwise.
    if (request->contractorId) {
      // Only a contractor of the session's company lends its profile.
      const double company = travex::session().GLO_ID_FIRMY;
      auto name =
          travex::sql::firstValue(host.gateway(), Sql("SELECT NAZWA FROM KONTRAHENT WHERE ID_KONTRAHENTA=") +
                                                      SqlId::of(*request->contractorId) +
                                                      Sql(" AND ID_FIRMY=") + SqlId::ofHost(company));
      // The query result has two levels: the outer one is empty when the query failed, the inner
      // one when it gave no value. They are told apart so that a database error is not reported as
      // an unknown contractor.
      if (!name) return refuse(name.status().message());
      if (!*name) {
        return refuse("no contractor " + std::to_string(*request->contractorId) + " in company " +
                      std::to_string(static_cast<long long>(company)));
      }
      // The name just read is trimmed and handed over with the id; if no profile can be loaded,
      // the job stops before the file is read.
      if (!xml::loadContractorProfile(profile, static_cast<double>(*request->contractorId),
                                      travex::text::trim(**name))) {
        return refuse(std::string(xml::kNoContractorProfile));
      }
    }

    xml::XmlFileReadOptions options;
    options.renameOrderElements = orders;
    xml::XmlFileText file = xml::readXmlImportFile(request->file, options);
    if (file.status != xml::XmlFileReadStatus::Ok) {
      std::string message = xml::fileReadMessage(file.status, request->file,
                                                 orders ? xml::kOrderLoadWarning : xml::kInvoiceLoadWarning);
      // The warning needs the message before it is moved into the outcome.
      host.warning(message);
      return refuse(std::move(message));
    }

    const xml::XmlImportResult result =
        xml::importXmlDocument(kind, file.text, profile.chosen() ? &profile : nullptr);
    // The end text and the log are filled for every end, so the caller can show them after a
    // refusal or failure too.
    outcome->endText = std::string(xml::importEndText(result.end));
    outcome->log = xml::importLogText();
    // Runs whatever the end was, after the log text has been taken.
    xml::clearContractorNotFound();
    // Starting value for all ends: Processed clears it below, ContractorNotFound replaces it only
    // when empty, and Refused and Failed pass it on unchanged.
    outcome->message = result.message;
    switch (result.end) {
      case xml::XmlImportEnd::Processed:
        for (const xml::XmlImportedDocument& d : result.documents) {
          outcome->documents.push_back(travex::ImportedDocument{d.id, d.number, true});
        }
        // Finished depends on the end alone, so a processed file without documents also gives
        // Finished, with an empty list.
        outcome->result = travex::JobResult::Finished;
        outcome->message.clear();
        break;
      case xml::XmlImportEnd::ContractorNotFound:
        outcome->result = travex::JobResult::Refused;
        if (outcome->message.empty()) outcome->message = "no contractor with the file's ILN";
        break;
      case xml::XmlImportEnd::Refused:
        outcome->result = travex::JobResult::Refused;
        break;
      case xml::XmlImportEnd::Failed:
        outcome->result = travex::JobResult::Failed;
        break;
    }
  });
}
