// Texts of XML documents: line-break normalisation, the size limit of a
// document's text and the finishing of a document's text before it is
// written to a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "module/frame/status.hpp"

namespace travex::xml {

// The largest document text, in characters, that XMLGETXMLSTRING and the
// finishing hand on (2,000,000 unless set: what the importing side reads);
// over it "Za duży dokument do wysłania w formacie XML!" is shown and no
// text is given. Per calling thread.
constexpr std::size_t kDefaultDocumentTextLimit = 2'000'000;
std::size_t documentTextLimit();
void setDocumentTextLimit(std::size_t chars);
// The warning, and the failure that goes with it.
Status documentTooLarge();

// Where the markup opening at s[i] ('<') ends when it is a CDATA section,
// a comment or a processing instruction, whose content no line-break
// rewrite may touch: the offset behind it (the end of s when it is not
// closed); npos for any other markup.
std::size_t protectedMarkupEnd(std::string_view s, std::size_t i);

// FIXCRLF: every line break (CR LF, a lone CR, a lone LF) as CR LF.
std::string fixCrLf(std::string_view text);

// Finishing of a serialised document (the exports, just before writing):
//   1. "\r\n\r\n" -> "\r\n"    2. "><" -> ">\r\n<"
//   3. ">\r\n</" -> "></"      4. "\r\n\r\n" -> "\r\n"
// so that every start tag begins a line and every end tag stays on the line
// of the content or end tag before it. The replacements leave CDATA
// sections, comments and processing instructions as they are. The text is
// UTF-8 already. Over documentTextLimit() characters: the warning and a
// failure (the caller writes no file).
Result<std::string> finishDocumentText(std::string_view xml);

}  // namespace travex::xml
