// kronva export-documents --db PATH --file OUT
//                         --kind documents|positions|orders|order-positions
//                         [--marked IDS] [--document ID] [--positions IDS]
//                         [--script FILE] [--transcript FILE]
//
// Runs the document and order export of the module (libtravex.so, its
// travex_document_export_job) with its progress window on the scripted
// toolkit:
//   documents        the user's marked MW documents of the warehouse (usage 1)
//   positions        the positions of the document --document
//   orders           the user's marked orders of the warehouse (usage 202)
//   order-positions  the positions of the order --document; with marked
//                    order positions (usage 212) only those
// --marked (documents, orders) and --positions (order-positions) write the
// marks into ZAZNACZONE for the session's user the way the host's browsers
// do (the user's earlier marks of that usage are replaced); without them
// the marks already there count. As the document wizard does, a documents
// export with a marked document that is not an MW, or with nothing marked,
// and an orders export with nothing marked are refused.
//
// On a terminal a progress line is shown on stderr; Ctrl-C is the user's
// stop (the open section short, "</HM>" and the end line written). The file
// is written under a temporary name and renamed into place when the export
// finishes or is stopped by the user; after a failure the file of that name
// is left as it was.
//
// Exit codes (as kronva export): 0 finished; 1 failed (the file, a
// statement, the script); 2 usage or a refused request; 3 the program was
// ended at a fatal-error prompt; 4 stopped (the user, Ctrl-C, a value the
// file cannot carry, a missing catalogue view).
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/marks.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/session.hpp"

namespace kronva {
namespace {

struct ExportDocumentsOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string file;
  std::string kind;
  std::string marked;
  std::string document;
  std::string positions;
  bool markedGiven = false;
  bool documentGiven = false;
  bool positionsGiven = false;
  std::string script;
  std::string transcript;
};

travex::Result<travex::DocumentExportKind> parseKind(const std::string& kind) {
  if (kind == "documents") return travex::DocumentExportKind::Documents;
  if (kind == "positions") return travex::DocumentExportKind::DocumentPositions;
  if (kind == "orders") return travex::DocumentExportKind::Orders;
  if (kind == "order-positions") return travex::DocumentExportKind::OrderPositions;
  return travex::Status::error("unknown kind '" + kind +
                               "' (use documents, positions, orders, order-positions)");
}

// The first value of the query, empty when it has no row.
travex::Result<std::string> firstValue(travex::SqlGateway& gateway, const std::string& statement) {
  auto cursor = gateway.query(statement);
  if (!cursor) return cursor.status();
  travex::SqlRow row;
  if (!(*cursor)->next(row)) {
    if (!(*cursor)->status().isOk()) return (*cursor)->status();
    return std::string();
  }
  return row.empty() || !row[0] ? std::string() : *row[0];
}

// The marks and the given document as the browsers and the document wizard
// leave them; a refusal is a usage error (exit 2), anything else a failure.
struct Prepared {
  travex::Status status;
  int code = 1;
};

Prepared prepare(travex::SqlGateway& gateway, const ExportDocumentsOptions& o,
                 travex::DocumentExportKind kind, const std::vector<std::string>& marked,
                 const std::vector<std::string>& positions) {
  using K = travex::DocumentExportKind;
  const std::string company = travex::idText(travex::session().GLO_ID_FIRMY);
  const std::string user = travex::idText(travex::session().GLO_ID_UZYTKOWNIKA);
  auto refused = [](const std::string& why) { return Prepared{travex::Status::error(why), 2}; };
  if (kind == K::Documents || kind == K::Orders) {
    const bool documents = kind == K::Documents;
    if (o.markedGiven) {
      const std::string exists =
          documents
              ? "SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE ID_FIRMY=" + company +
                    " AND ID_DOK_MAGAZYNOWEGO="
              : "SELECT ID_ZAMOWIENIA FROM ZAMOWIENIE WHERE ID_FIRMY=" + company + " AND ID_ZAMOWIENIA=";
      const int usage = documents ? travex::kMarkedDocumentsUsage : travex::kMarkedOrdersUsage;
      if (travex::Status s = markObjects(gateway, usage, marked, exists, documents ? "document" : "order");
          !s) {
        return Prepared{s, 1};
      }
    }
    if (documents) {
      auto other =
          firstValue(gateway,
                     "SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU<>'MW' AND "
                     "ID_DOK_MAGAZYNOWEGO IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=" +
                         user + ")");
      if (!other) return Prepared{other.status(), 1};
      if (!other->empty()) return refused("Można eksportować wyłącznie dokumenty typu MW !");
    }
    auto count = firstValue(gateway, "SELECT COUNT(ID) FROM ZAZNACZONE WHERE UZYCIE=" +
                                         std::to_string(documents ? 1 : 202) + " AND ID_SESJI=" + user);
    if (!count) return Prepared{count.status(), 1};
    if (*count == "0" || count->empty()) return refused("Nie wybrano do eksportu żadnego dokumentu !");
    return {};
  }
  // The positions kinds: the document or order must exist.
  const bool order = kind == K::OrderPositions;
  if (o.document.empty()) return refused("--document is required for --kind " + o.kind);
  auto exists =
      firstValue(gateway, order ? "SELECT ID_ZAMOWIENIA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=" + o.document
                                : "SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE "
                                  "ID_DOK_MAGAZYNOWEGO=" +
                                      o.document);
  if (!exists) return Prepared{exists.status(), 1};
  if (exists->empty()) return refused(std::string("no ") + (order ? "order " : "document ") + o.document);
  if (order && o.positionsGiven) {
    if (travex::Status s = markObjects(
            gateway, travex::kMarkedOrderPositionsUsage, positions,
            "SELECT ID_POZYCJI_ZAMOWIENIA FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA=" + o.document +
                " AND ID_POZYCJI_ZAMOWIENIA=",
            "position of the order");
        !s) {
      return Prepared{s, 1};
    }
  }
  return {};
}

int runExportDocuments(ExportDocumentsOptions& o) {
  auto kind = parseKind(o.kind);
  if (!kind) return fail(kind.status().message(), 2);
  using K = travex::DocumentExportKind;
  const bool positionsKind = *kind == K::DocumentPositions || *kind == K::OrderPositions;
  if (o.markedGiven && positionsKind) return fail("--marked is for --kind documents or orders", 2);
  if (o.documentGiven && !positionsKind)
    return fail("--document is for --kind positions or order-positions", 2);
  if (o.positionsGiven && *kind != K::OrderPositions)
    return fail("--positions is for --kind order-positions", 2);
  auto marked = parseIds(o.marked, "--marked");
  if (!marked) return fail(marked.status().message(), 2);
  auto positions = parseIds(o.positions, "--positions");
  if (!positions) return fail(positions.status().message(), 2);
  if (o.documentGiven) {
    auto id = parseId(o.document);
    if (!id) return fail("--document: " + id.status().message(), 2);
    o.document = *id;
  }

  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());

  auto scripted = scriptedRun(o.script, o.transcript);
  if (!scripted) return fail(scripted.status().message(), 2);
  std::unique_ptr<travex::host::ScriptedToolkit> owned = std::move(scripted->toolkit);
  travex::host::ScriptedToolkit& toolkit = *owned;
  const std::unique_ptr<std::ofstream> transcript = std::move(scripted->transcript);

  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  travex::host::HostServices& services = *host.services;
  auto progress = travex::host::TerminalProgress::forStderr();
  attachTerminal(services, toolkit, transcript.get(), progress);

  if (Prepared p = prepare(*host.gateway, o, *kind, *marked, *positions); !p.status) {
    return fail(p.status.message(), p.code);
  }

  travex::DocumentExportJobRequest request;
  request.kind = *kind;
  request.givenId = o.document;
  request.fileName = o.file;
  request.interrupted = [] { return kronva::interruptRequested(); };
  travex::ExportJobOutcome result;
  {
    kronva::InterruptGuard guard;
    (*module)->start(services);
    (*module)->runDocumentExport(request, result);
    (*module)->stop();
  }

  return exportExit(result, o.file, toolkit);
}

const RegisterCommand kExportDocuments{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ExportDocumentsOptions>();
  CLI::App* sub =
      app.add_subcommand("export-documents", "export warehouse documents or orders into an exchange file");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--file", options->file, "exchange file to write (replaced when it exists)")->required();
  sub->add_option("--kind", options->kind, "documents, positions, orders or order-positions")->required();
  auto* m =
      sub->add_option("--marked", options->marked,
                      "documents or orders to export (ids, comma-separated); default: the marks in place");
  auto* d = sub->add_option("--document", options->document,
                            "the document (positions) or order (order-positions) whose positions go");
  auto* p = sub->add_option("--positions", options->positions,
                            "only these positions of the order (ids, comma-separated)");
  sub->add_option("--script", options->script, "script of user actions (answers to the export's questions)");
  sub->add_option("--transcript", options->transcript, "write what the windows showed to this file");
  sub->callback([options, m, d, p, &exitCode] {
    options->markedGiven = m->count() > 0;
    options->documentGiven = d->count() > 0;
    options->positionsGiven = p->count() > 0;
    exitCode = runExportDocuments(*options);
  });
}}};

}  // namespace
}  // namespace kronva
