/*
 * Takes an export from database rows to a finished file on disk. A data call's rows are copied out
 * as text before the result is closed, so the values outlive it. The caller picks columns from
 * them and fills a DOM document that each thread keeps and empties for every use. That document is
 * then serialised, tidied and written in one go. Failures are warned about where they are noticed
 * and come back as a flag, false or null.
 */
#include "module/xml/xml_export_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_text.hpp"

namespace travex::xml::exportfile {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
constexpr std::string_view kCrLf = "\r\n";

// Every "></" gets a line break between its two tags unless a CDATA
// section ends just before it.
std::string splitEmptyElementPairs(std::string_view xml) {
  std::string out;
  out.reserve(xml.size() + xml.size() / 16);
  std::size_t from = 0;
  // For "<a></a>" the match is at 2, so "<a>" and a line break go out and copying resumes at
  // "</a>". A ']' before the '>' is taken as the end of a CDATA section and left joined.
  for (std::size_t at = xml.find("></"); at != std::string_view::npos; at = xml.find("></", at + 1)) {
    if (at > 0 && xml[at - 1] == ']') continue;
    out.append(xml.substr(from, at + 1 - from));
    out.append(kCrLf);
    from = at + 1;
  }
  out.append(xml.substr(from));
  return out;
}

void openFailed(const std::string& path) { hostRuntime().warning("Błąd otwarcia pliku " + path + "!"); }

}  // namespace

Rows callRows(const Sql& call, bool onVax2) {
  HostRuntime& host = hostRuntime();
  Rows result;
  if (onVax2) {
    PassthroughRecord& vax2 = host.vax2();
    // VAX2 may still hold an earlier result, which has to be closed before the next statement.
    vax2.close();
    // VAX2 is given its statement directly, as the host's second record is.
    if (vax2.exec(host.gateway(), call.markedText(), call.params()) != 0) {
      host.warning(vax2.errorText());
      return result;
    }
    while (vax2.next() == 0) {
      std::vector<std::string> row(vax2.fieldCount());
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = vax2.field(i);
      result.rows.push_back(std::move(row));
    }
    vax2.close();
  } else {
    if (sql::execSql(call) != 0) {
      host.warning(host.errorText());
      return result;
    }
    PassthroughRecord& vax = host.vax();
    while (host.nextRow() == 0) {
      std::vector<std::string> row(vax.fieldCount());
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = vax.field(i);
      result.rows.push_back(std::move(row));
    }
    host.closeSql();
  }
  // Set only once the rows are read, so a call that found nothing (ok, no rows) differs from one
  // that failed.
  result.ok = true;
  return result;
}

const std::string& column(const std::vector<std::string>& row, std::size_t n) {
  static const std::string kEmpty;
  // The reference points into the row or to the static empty text, so it must not outlive the row.
  return n >= 1 && n <= row.size() ? row[n - 1] : kEmpty;
}

std::string first10(std::string_view value) { return text::left(value, 10); }

double number(std::string_view value) {
  const std::string t = text::trim(value);
  if (t.empty()) return 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  // Leading digits are enough: "12abc" gives 12, while "abc" gives 0.
  return end == t.c_str() ? 0 : d;
}

dom::Document* resetDocument() {
  // Owned here and reused: the next call on the same thread empties the document an earlier caller
  // still points to.
  thread_local std::unique_ptr<dom::Document> doc;
  if (!doc) doc = newDocument();
  if (!doc) return nullptr;
  if (dom::failed(doc->reset())) return nullptr;
  return doc.get();
}

bool writeDocument(const dom::Document& doc, const std::string& path, bool style, bool splitEmptyPairs) {
  Result<std::string> serialised = xmlString(&doc);
  if (!serialised.isOk()) return false;  // too large: warned, no file
  std::string xml = splitEmptyPairs ? splitEmptyElementPairs(*serialised) : std::move(*serialised);
  // The write below adds its own line break, so the one at the end goes first.
  if (text::endsWith(xml, kCrLf)) xml.resize(xml.size() - kCrLf.size());
  Result<std::string> finished = finishDocumentText(xml);
  if (!finished.isOk()) return false;  // too large: warned, no file

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    openFailed(path);
    return false;
  }
  if (style) out << kDeclaration << kCrLf;
  out << *finished << kCrLf;
  out.close();
  // Checked after close, because buffered data may fail only then; the partial file is removed.
  if (!out) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    openFailed(path);
    return false;
  }
  return true;
}

}  // namespace travex::xml::exportfile
