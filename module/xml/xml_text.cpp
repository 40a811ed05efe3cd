/*
 * Splits a serialised document into lines and normalises line breaks without parsing the XML.
 * Finishing walks the text once, rewrites the stretches between protected markup, copies that
 * markup unchanged and measures the result last. The size limit is kept per thread, so setting it
 * affects only the calling thread.
 */
#include "module/xml/xml_text.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"

namespace travex::xml {
namespace {

thread_local std::size_t tDocumentTextLimit = kDefaultDocumentTextLimit;

// Replacements of the finishing, in order.
struct Replacement {
  std::string_view what;
  std::string_view with;
};
// The order matters. For an element b holding x directly inside a, the second entry puts a break
// before b's start tag and before a's end tag, and the third takes the latter away again.
constexpr Replacement kFinishing[] = {
    {"\r\n\r\n", "\r\n"},
    {"><", ">\r\n<"},
    {">\r\n</", "></"},
    {"\r\n\r\n", "\r\n"},
};

}  // namespace

std::size_t protectedMarkupEnd(std::string_view s, std::size_t i) {
  auto behind = [&](std::string_view open, std::string_view close) {
    // Searching behind the opening keeps its own characters from counting as part of the close.
    const std::size_t end = s.find(close, i + open.size());
    return end == std::string_view::npos ? s.size() : end + close.size();
  };
  const std::string_view rest = s.substr(i);
  if (rest.starts_with("<![CDATA[")) return behind("<![CDATA[", "]]>");
  if (rest.starts_with("<!--")) return behind("<!--", "-->");
  if (rest.starts_with("<?")) return behind("<?", "?>");
  return std::string_view::npos;
}

std::size_t documentTextLimit() { return tDocumentTextLimit; }
void setDocumentTextLimit(std::size_t chars) { tDocumentTextLimit = chars; }

Status documentTooLarge() {
  static constexpr const char* kMessage = "Za duży dokument do wysłania w formacie XML!";
  if (hostAttached()) hostRuntime().warning(kMessage);
  return Status::error(kMessage);
}

std::string fixCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is consumed here, or it would give a second break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

Result<std::string> finishDocumentText(std::string_view xml) {
  // Free runs of text (outside CDATA sections, comments and processing
  // instructions) take the replacements; a match never reaches into the
  // protected markup, whose content is data.
  std::string out;
  out.reserve(xml.size() + xml.size() / 8);
  std::size_t runStart = 0;
  auto flush = [&](std::size_t end) {
    std::string run(xml.substr(runStart, end - runStart));
    for (const Replacement& r : kFinishing) run = text::replaceAll(run, r.what, r.with);
    out += run;
  };
  for (std::size_t i = 0; i < xml.size();) {
    const std::size_t end = xml[i] == '<' ? protectedMarkupEnd(xml, i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      ++i;
      continue;
    }
    // The run stops before the opening bracket, so a tag directly followed by a CDATA section gets
    // no break between them.
    flush(i);
    out.append(xml.substr(i, end - i));
    runStart = i = end;
  }
  flush(xml.size());
  if (text::length(out) > documentTextLimit()) return documentTooLarge();
  return out;
}

}  // namespace travex::xml
