/*
 * Turns the list of marked declarations the host returns for the session's user into one file per
 * entry. Each entry passes through loading its rows, building the text with istFileText, writing
 * it and recording the export, and the first step that fails ends that entry alone. The list query
 * and the rows query go through the same host runtime and its vax() record, so the list is read to
 * its end and closed before any entry is exported. An ExportEntry carries its own result: outcome
 * starts as NoFile and moves on only after the file is written.
 */
#include "module/intrastat/intrastat_export.hpp"

#include <chrono>
#include <cstdio>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/intrastat/ist_file.hpp"
#include "module/kernel/new_files.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::intrastat {
namespace {

constexpr std::string_view kSlashMessage = "W nazwie pliku nie można używać znaku \"/\".";

// Whole days since 1970 plus the offset, so 1970-01-02 gives 1 + 61730 = 61731. The day is taken
// in UTC.
long long todayHostDay() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return days.time_since_epoch().count() + 61730;  // 1970-01-01 is host day 61730
}

// Falls back to a general sentence, so that a failed call without a host text still gives a
// message to show.
std::string gatewayMessage() {
  const std::string& text = hostRuntime().errorText();
  return text.empty() ? std::string("Błąd wywołania procedury bazy danych!") : text;
}

// Shows the message and keeps it with the entry.
void refuse(ExportEntry& entry, std::string message) {
  // Shown first, because the next line moves the message into the entry.
  hostRuntime().warning(message);
  entry.message = std::move(message);
  entry.outcome = EntryOutcome::NoFile;
}

// A file name that stays in the folder: one path component.
bool singleComponent(const std::string& name) {
  // Empty, "." and ".." would name the folder itself or its parent once joined, and a NUL would
  // end the path early in C calls such as std::remove.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The declaration's rows; false after a failing call (its message shown).
bool loadRows(ExportEntry& entry, std::vector<IstRow>& rows) {
  // The id arrives as text from the host's list and enters the statement only as a parsed SqlId.
  auto id = SqlId::parse(entry.id);
  if (!id) {
    refuse(entry, "Nieprawidłowy identyfikator deklaracji Intrastat: " + entry.id);
    return false;
  }
  if (sql::execSql(Sql("call RM_XML_IST_TablicaZnacznikAtrybutWartosc(") + *id + Sql(")")) != 0) {
    refuse(entry, gatewayMessage());
    return false;
  }
  PassthroughRecord& vax = hostRuntime().vax();
  while (hostRuntime().nextRow() == 0) {
    // Path and attribute are trimmed for the comparisons below; the value goes into the file as
    // the host gave it. The own number is picked up on the way because the record call in
    // exportOne needs it.
    IstRow row{text::trim(vax.field(1)), text::trim(vax.field(2)), vax.field(3)};
    if (row.path == "IST/Deklaracja" && row.attribute == "NrWlasny") entry.ownNumber = text::trim(row.value);
    rows.push_back(std::move(row));
  }
  hostRuntime().closeSql();
  if (rows.empty()) {
    // No rows may mean a failed read or a declaration without data; the host's error text is
    // preferred when it has both a code and a text.
    refuse(entry, hostRuntime().errorCode() != 0 && !hostRuntime().errorText().empty()
                      ? hostRuntime().errorText()
                      : "Brak danych deklaracji Intrastat " + entry.number + "!");
    return false;
  }
  return true;
}

bool writeFile(ExportEntry& entry, const std::string& text) {
  auto file = replaceWithNewFile(entry.path);
  if (!file) {
    refuse(entry, "Błąd otwarcia pliku " + entry.path + "!");
    return false;
  }
  const std::string line = text + "\r\n";
  const bool written = std::fwrite(line.data(), 1, line.size(), *file) == line.size();
  // fclose stands first so that the file is closed after a short write too. It also flushes
  // buffered data, so its failure counts as a write error, and the incomplete file is removed to
  // keep NoFile true.
  if (std::fclose(*file) != 0 || !written) {
    std::remove(entry.path.c_str());
    refuse(entry, "Błąd zapisu pliku " + entry.path + "!");
    return false;
  }
  return true;
}

void exportOne(ExportEntry& entry, const std::string& email) {
  if (!singleComponent(entry.fileName)) {
    refuse(entry, std::string(kSlashMessage));
    return;
  }
  std::vector<IstRow> rows;
  if (!loadRows(entry, rows)) return;
  auto text = istFileText(rows, email);
  if (!text) {
    // Only the entry gets this message; outcome is still NoFile from its default.
    entry.message = text.status().message();
    return;
  }
  if (!writeFile(entry, *text)) return;
  // Runs only after the file is complete. The parse is dereferenced unchecked because loadRows has
  // already turned away an id that does not parse. If the call fails, the file stays and the entry
  // becomes NotRecorded.
  Status recorded =
      sql::exec(Sql("call RM_XML_IST_ZapiszParametryEksportu(") + *SqlId::parse(entry.id) + Sql(",") +
                SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA) + Sql(",") + Sql::quoted(entry.ownNumber) +
                Sql(",") + Sql::quoted(entry.fileName) + Sql(")"));
  if (!recorded) {
    hostRuntime().warning(recorded.message());
    entry.message = recorded.message();
    entry.outcome = EntryOutcome::NotRecorded;
    return;
  }
  entry.outcome = EntryOutcome::Recorded;
}

}  // namespace

std::string intrastatEmail() {
  std::string email = text::trim(hostRuntime().configValue("IntrastatEmail", "s"));
  if (!email.empty()) return email;
  return text::trim(sql::funcSql(Sql("select e_mail from dbo.RM_Func_AdresFirmy(") +
                                 SqlId::ofHost(session().GLO_ID_FIRMY) + Sql(",") +
                                 Sql::integer(todayHostDay()) + Sql(")")));
}

std::string intrastatFolder() {
  std::string folder = text::trim(hostRuntime().configValue("KatExpIntraXML", "u"));
  if (folder.empty() || folder == "1") folder = session().GLO_CUDOCUMENTS;
  return folder;
}

Status checkFolder(const std::string& folder) {
  if (text::trim(folder).empty()) return Status::error("Proszę wybrać katalog!");
  return Status::ok();
}

// An entry that fails stays in the returned vector with its message and outcome, and an empty list
// is a success. The folder is not checked here; a blank one would give paths starting at "/", so
// runExport calls checkFolder first.
Result<std::vector<ExportEntry>> exportMarkedDeclarations(const std::string& folder,
                                                          const std::string& email) {
  std::vector<ExportEntry> entries;
  if (sql::execSql(Sql("call RM_IST_PodajNazwePlikuZaznaczonych(") +
                   SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA) + Sql(")")) != 0) {
    const std::string message = gatewayMessage();
    hostRuntime().warning(message);
    return Status::error(message);
  }
  PassthroughRecord& vax = hostRuntime().vax();
  const std::string base = text::trim(folder);
  while (hostRuntime().nextRow() == 0) {
    ExportEntry e;
    e.id = text::trim(vax.field(0));
    e.number = text::trim(vax.field(1));
    e.fileName = text::trim(vax.field(2));
    e.path = joinPath(base, e.fileName);
    entries.push_back(std::move(e));
  }
  hostRuntime().closeSql();
  for (ExportEntry& e : entries) exportOne(e, email);
  return entries;
}

}  // namespace travex::intrastat
