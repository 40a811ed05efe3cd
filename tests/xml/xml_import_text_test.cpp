// How the import windows take an XML file's bytes: decoding by the
// declaration, the BOM, trimmed lines, the re-break at tags, the limits.
#include "module/xml/xml_import_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "module/frame/text.hpp"

namespace travex::xml {
namespace {

// A line starts at an opening tag, while closing tags stay on the line of the text or tag before
// them, and the last line ends with CR LF too.
const std::string kBreakTo = "<a>\r\n<b>zażółć</b></a>\r\n";

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;  // empty: refused as BadEncoding
};

TEST(XmlImportText, EveryEncodingAndLayoutGivesTheSameText) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const std::string declText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  // Built at run time because this source holds UTF-8: the cases that declare windows-1250 need
  // one byte per letter.
  const std::string cp = text::toCp1250("zażółć");
  // A declaration stays as the file wrote it, even when it names windows-1250 and the text is by
  // then UTF-8. The refusals each rest on bytes that contradict their encoding: a lone 0xBF is a
  // UTF-8 continuation byte without its lead, 0x81 has no character in windows-1250, and a UTF-8
  // BOM rules out another declared encoding.
  const DecodeCase cases[] = {
      {"no declaration", "<a><b>zażółć</b></a>", kBreakTo},
      {"indented with tabs", "<a>\n\t<b>zażółć</b>\n</a>\n", kBreakTo},
      {"CR LF and blanks", "  <a>  \r\n    <b>zażółć</b>\r\n  </a>", kBreakTo},
      {"utf-8 BOM", "\xEF\xBB\xBF<a><b>zażółć</b></a>", kBreakTo},
      {"windows-1250 in single quotes",
       "<?xml version='1.0' encoding='windows-1250'?><a><b>" + cp + "</b></a>",
       "<?xml version='1.0' encoding='windows-1250'?>\r\n" + kBreakTo},
      {"WINDOWS-1250 in capitals",
       "<?xml version=\"1.0\" ENCODING = \"WINDOWS-1250\"?><a><b>" + cp + "</b></a>",
       "<?xml version=\"1.0\" ENCODING = \"WINDOWS-1250\"?>\r\n" + kBreakTo},
      {"ISO-8859-2", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a><b>za\xBF\xF3\xB3\xE6</b></a>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n" + kBreakTo},
      {"utf-8 declared", decl + "<a><b>zażółć</b></a>", declText + kBreakTo},
      {"invalid utf-8", "<a><b>za\xBF</b></a>", ""},
      {"byte windows-1250 does not define", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\x81</a>",
       ""},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>", ""},
      {"BOM with another declared encoding",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>", ""},
      {"encoding only named in the text", "<a><b>encoding=\"windows-1250\" zażółć</b></a>",
       "<a>\r\n<b>encoding=\"windows-1250\" zażółć</b></a>\r\n"},
      {"CDATA and comments kept", "<a><!--<x><y>--><![CDATA[<p><q>]]></a>",
       "<a>\r\n<!--<x><y>-->\r\n<![CDATA[<p><q>]]></a>\r\n"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const XmlFileText got = normaliseXmlImportBytes(c.bytes);
    // A refusal must also leave the text empty, so that a caller cannot go on with a half-decoded
    // document.
    if (c.expected.empty()) {
      EXPECT_EQ(got.status, XmlFileReadStatus::BadEncoding);
      EXPECT_EQ(got.text, "");
    } else {
      EXPECT_EQ(got.status, XmlFileReadStatus::Ok);
      EXPECT_EQ(got.text, c.expected);
    }
  }
}

TEST(XmlImportText, OrderElementsRenamedOnlyWhenAsked) {
  const std::string order =
      "<Order-Header><OrdersNumber>Z'1</OrdersNumber><OrdersDate>2024-01-02</OrdersDate>";
  // Both the opening and the closing tag change, or the element would no longer be well formed;
  // the apostrophe in the value passes through untouched.
  EXPECT_EQ(normaliseXmlImportBytes(order, {.renameOrderElements = true}).text,
            "<Order-Header>\r\n<OrderNumber>Z'1</OrderNumber>\r\n<OrderDate>2024-01-02</OrderDate>\r\n");
  EXPECT_EQ(normaliseXmlImportBytes(order).text,
            "<Order-Header>\r\n<OrdersNumber>Z'1</OrdersNumber>\r\n<OrdersDate>2024-01-02</OrdersDate>\r\n");
}

TEST(XmlImportText, LimitsCountCharactersOfTheJoinedText) {
  // "ż" is two bytes but one character; each line adds CR LF.
  const std::string line = "<a>żż</a>";  // 9 characters, 11 with CR LF
  // Given with bare LF, the input is 20 characters, or 24 bytes, but 22 characters once each line
  // ends in CR LF. The limit of 21 is therefore refused only if the finished text is what gets
  // counted.
  const std::string two = line + "\n" + line + "\n";
  EXPECT_EQ(normaliseXmlImportBytes(two, {.maxChars = 22}).status, XmlFileReadStatus::Ok);
  EXPECT_EQ(normaliseXmlImportBytes(two, {.maxChars = 21}).status, XmlFileReadStatus::TooLarge);
  // The first line takes 11 of the 15 characters, which leaves 4 for the second: the opening tag
  // and one two-byte letter. A cut text is still reported as Ok.
  const XmlFileText cut = normaliseXmlImportBytes(two, {.maxChars = 15, .overLimit = OverLimit::Cut});
  EXPECT_EQ(cut.status, XmlFileReadStatus::Ok);
  EXPECT_EQ(cut.text, line + "\r\n<a>ż");
}

TEST(XmlImportText, FileThatCannotBeOpened) {
  EXPECT_EQ(readXmlImportFile("/nonexistent/x.xml").status, XmlFileReadStatus::CannotOpen);
  EXPECT_EQ(cannotOpenFileMessage("/tmp/a b.xml"), "Błąd otwarcia pliku /tmp/a b.xml!");
  const auto path = std::filesystem::temp_directory_path() / "travex_import_text.xml";
  // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
  // before the read below.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF<a>\n  <b>zażółć</b>\n</a>";
  EXPECT_EQ(readXmlImportFile(path.string()).text, kBreakTo);
  std::filesystem::remove(path);
}

// Reading a file trims while it reads, to bound what a huge file costs; it
// must give exactly what the whole bytes give.
TEST(XmlImportText, ReadingAFileGivesWhatItsBytesGive) {
  const std::string padding(200'000, ' ');
  const std::string letters(30, 'x');
  struct FileCase {
    const char* name;
    std::string bytes;
    XmlFileReadOptions options;
  };
  // The padded case holds over 800,000 bytes but only a couple of dozen characters once trimmed,
  // so a limit of 40 must not refuse it. Blanks between x and y belong to the text and do count.
  // SIZE_MAX is the largest limit there is: adding anything to it would wrap round to a small
  // number.
  const FileCase cases[] = {
      {"blank padding trimmed away",
       padding + "<a>\n" + padding + "<b>żółw</b>\t" + padding + "\n</a>" + padding,
       {.maxChars = 40}},
      {"blanks inside a line kept", "<a>x" + padding + "y</a>\n", {.maxChars = 300'000}},
      {"over the limit refused", "<a>" + letters + letters + "</a>", {.maxChars = 40}},
      {"over the limit cut",
       "<a>" + std::string(100, 'x') + "</a>",
       {.maxChars = 20, .overLimit = OverLimit::Cut}},
      {"cut inside letters",
       "<a>" + text::replaceAll(std::string(100, 'x'), "x", "ż") + "</a>",
       {.maxChars = 21, .overLimit = OverLimit::Cut}},
      {"no line end at the end", "<a>\r\n<b/>", {}},
      {"no limit at all", "<a>\n  <b>x</b>\n</a>\n", {.maxChars = SIZE_MAX}},
      {"last line only blanks", "<a/>\n   ", {}},
      {"windows-1250 with BOM refused",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>",
       {}},
  };
  const auto path = std::filesystem::temp_directory_path() / "travex_import_text_read.xml";
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    // The two paths are compared with each other, not with a fixed text; what the bytes should
    // give is settled by the tests above.
    const XmlFileText fromFile = readXmlImportFile(path.string(), c.options);
    const XmlFileText fromBytes = normaliseXmlImportBytes(c.bytes, c.options);
    EXPECT_EQ(fromFile.status, fromBytes.status);
    EXPECT_EQ(fromFile.text, fromBytes.text);
  }
  std::filesystem::remove(path);
  // On Linux a folder can be opened for reading and fails only when read, so the failed read has
  // to count as CannotOpen as well.
  EXPECT_EQ(readXmlImportFile(std::filesystem::temp_directory_path().string()).status,
            XmlFileReadStatus::CannotOpen);
}

}  // namespace
}  // namespace travex::xml
