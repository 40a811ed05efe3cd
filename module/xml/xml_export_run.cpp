/*
 * Exports the user's marked documents in one pass without a window. All marks are read into the
 * entry list first and the result is closed, because the later statements run through the same
 * host record. Each entry then gets a file name from the database and a file of its own. Only
 * after that loop are the marks deleted and written again from the list, so an early return leaves
 * them as they were.
 */
#include "module/xml/xml_export_run.hpp"

#include <cstdlib>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::xml {
namespace {

// The selection usage in ZAZNACZONE; it must agree with the 4 and 202 written out in the queries
// below.
int usageOf(XmlDocumentKind kind) { return kind == XmlDocumentKind::Invoice ? 4 : 202; }

Status shown(std::string text) {
  hostRuntime().warning(text);
  return Status::error(std::move(text));
}

}  // namespace

Status runXmlExport(XmlExportRun& run) {
  HostRuntime& host = hostRuntime();
  const SqlId user = SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA);
  const bool invoices = run.kind == XmlDocumentKind::Invoice;
  // A run object may be used again, so the earlier results go first.
  run.entries.clear();

  const Sql marks = invoices
                        ? Sql("SELECT ZAZ.ID, HAN.NUMER FROM ZAZNACZONE ZAZ, DOKUMENT_HANDLOWY HAN WHERE "
                              "ZAZ.ID=HAN.ID_DOKUMENTU_HANDLOWEGO AND ZAZ.UZYCIE=4 AND ZAZ.ID_SESJI=") +
                              user
                        : Sql("SELECT ZAZ.ID, ZAM.NUMER FROM ZAZNACZONE ZAZ, ZAMOWIENIE ZAM WHERE "
                              "ZAZ.ID=ZAM.ID_ZAMOWIENIA AND ZAZ.UZYCIE=202 AND ZAZ.ID_SESJI=") +
                              user;
  if (sql::execSql(marks) != 0) {
    const std::string why = host.errorText();
    // Invoices show a failed read as a plain warning, orders through the fatal-error prompt, whose
    // answer is not used.
    if (invoices) return shown(why);
    (void)host.fatalError(why);
    return Status::error(why);
  }
  while (host.nextRow() == 0) {
    XmlExportRunEntry e;
    e.id = static_cast<std::int32_t>(std::strtoll(host.vax().field(0).c_str(), nullptr, 10));
    e.number = text::left(text::trim(host.vax().field(1)), 29);
    run.entries.push_back(std::move(e));
  }
  host.closeSql();

  const Sql profileText = run.profile ? profileSql(*run.profile) : Sql::quoted("");
  const std::string folder = text::trim(run.folder);
  std::int32_t position = 0;
  for (XmlExportRunEntry& e : run.entries) {
    // Counts from 1 and also for a document that ends up without a file, so a refused name still
    // uses up its position.
    ++position;
    // The procedure's own kind is 2 for invoices and 1 for orders. Orders pass the profile text
    // without trailing spaces, invoices pass it through profileSql, and without a profile both
    // pass an empty text.
    const Sql call =
        Sql("CALL  AL_XMLObliczNazwePliku(") + SqlId::of(e.id) + Sql(", ") +
        SqlId::ofHost(session().GLO_ID_FIRMY) + Sql(", ") + Sql::integer(position) + Sql(", ") +
        Sql::integer(invoices ? 2 : 1) + Sql(", ") +
        (invoices || !run.profile ? profileText : Sql::quoted(text::trimEnd(run.profile->text))) + Sql(")");
    if (sql::execSql(call) != 0) {
      const std::string why = host.errorText();
      host.closeSql();
      // Files already written stay on disk.
      return shown(why);
    }
    const std::string name = host.nextRow() == 0 ? text::trim(host.vax().field(0)) : std::string();
    host.closeSql();
    // A name from the database is one file in the folder, never a path.
    if (!safeXmlFileName(name)) {
      host.warning(kBadXmlFileName);
      continue;
    }
    XmlDocumentExport request;
    request.kind = run.kind;
    request.id = e.id;
    request.path = folder + "/" + name;
    request.profile = run.profile;
    request.options = run.options;
    // The path is stored only on success, which is how the caller tells a written file from a
    // missing one.
    if (exportXmlDocument(request)) e.path = request.path;
  }

  // The exported documents marked again, as they were.
  Status cleared = sql::exec(invoices ? Sql("DELETE ZAZNACZONE WHERE UZYCIE=4 AND ID_SESJI=") + user
                                      : Sql("DELETE FROM ZAZNACZONE WHERE UZYCIE=202 AND ID_SESJI=") + user);
  if (!cleared) {
    (void)host.fatalError(cleared.message());
    return cleared;
  }
  // Entries without a file are marked again too.
  for (const XmlExportRunEntry& e : run.entries) {
    Status marked =
        sql::exec(Sql("INSERT INTO ZAZNACZONE(ID_SESJI, UZYCIE, ID) VALUES (") + user + Sql(", ") +
                  Sql::integer(usageOf(run.kind)) + Sql(", ") + SqlId::of(e.id) + Sql(")"));
    if (!marked) {
      (void)host.fatalError(marked.message());
      return marked;
    }
  }
  // Having nothing marked is shown as a warning but still returns ok.
  if (run.entries.empty()) host.warning(kBadXmlFileName);
  return Status::ok();
}

}  // namespace travex::xml
