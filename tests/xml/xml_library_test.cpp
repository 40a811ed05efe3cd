// The XML helper library: the insertion procedures that fix the layout of
// every exported file, finishing, the lookups, the record list and the
// single-value query, against a real host database and the libxml2 DOM.
#include "module/xml/xml_library.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/kernel/sql_text.hpp"
#include "module/xml/xml_query.hpp"
#include "module/xml/xml_queue.hpp"
#include "module/xml/xml_text.hpp"
#include "tests/xml/xml_fixture.hpp"

namespace travex::xmltest {
namespace {

namespace x = travex::xml;

// Counts copies of s, not bytes: "ż" takes two bytes in UTF-8, so repeat("ż", 1500) is 1500
// characters in 3000 bytes. An n of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Every case works on the fixture's single doc_ and reads messages through shown(). The
// expectations rely on each call to shown() handing over only the messages since the call before
// it.
class XmlLibraryTest : public XmlTest {
 protected:
  // A fresh document whose root P is the parent of what a case inserts.
  x::NodePtr freshRoot(const char* name = "P") {
    // The old tree has to go first, because a document takes only one root and table-driven tests
    // call this once per row.
    EXPECT_EQ(doc_->reset(), dom::kOk);
    x::NodePtr root = x::createElement(name, doc_.get());
    return x::appendChildNode(root.get(), doc_.get());
  }
  // A refused serialisation fails the test and yields a marker text, so the comparison that
  // follows prints a mismatch instead of reading the value of a failed result.
  std::string serialised(const dom::Node* n) {
    Result<std::string> s = x::xmlString(n);
    EXPECT_TRUE(s.isOk()) << s.status().message();
    return s ? *s : "<failed>";
  }
  const Shown kParseErrorShown{"", "The text holds a character that XML does not allow, or is not UTF-8."};
};

// The line break goes in before the new element and none after it, so the parent's end tag
// directly follows the last leaf. Each row starts from an empty P and checks both the text and the
// messages.
TEST_F(XmlLibraryTest, LeafInsertionLaysOutEveryElementOnItsOwnLine) {
  struct Case {
    const char* what;
    std::string name, value;
    // With force set, an empty value still produces an element; cdata selects which of the two
    // insertion procedures the row runs.
    bool force, cdata;
    std::string xml;
    // Rows that leave this out assert that nothing was shown.
    std::vector<Shown> shown{};
  };
  // A two-byte character tells a limit in characters from one in bytes: a cut at 1000 bytes would
  // leave only 500 of these.
  const std::string long1500 = repeat("ż", 1500);
  // In the rows with a refused value the break stays although the element is missing, since it is
  // already in place when the value is rejected. An empty name or an unforced empty value is
  // turned away earlier and leaves P untouched.
  const std::vector<Case> cases = {
      {"leaf", "A", "x", false, false, "<P>\r\n<A>x</A></P>"},
      {"empty value adds nothing, not even the line break", "A", "", false, false, "<P/>"},
      {"empty name adds nothing", "", "x", false, false, "<P/>"},
      {"forced empty value: line break and empty element", "A", "", true, false, "<P>\r\n<A/></P>"},
      {"markup in the value is text", "A", "a&b<c>\r\nd", false, false,
       "<P>\r\n<A>a&amp;b&lt;c&gt;\r\nd</A></P>"},
      {"an entity reference in the value is text", "A", "&amp;", false, false, "<P>\r\n<A>&amp;amp;</A></P>"},
      {"forbidden character: parse error shown, element left out",
       "A",
       "x\x01y",
       false,
       false,
       "<P>\r\n</P>",
       {{"", "The text holds a character that XML does not allow, or is not UTF-8."}}},
      {"invalid UTF-8: parse error shown, element left out",
       "A",
       "\xC5",
       false,
       false,
       "<P>\r\n</P>",
       {{"", "The text holds a character that XML does not allow, or is not UTF-8."}}},
      {"CDATA leaf", "A", "x<&>", false, true, "<P>\r\n<A><![CDATA[x<&>]]></A></P>"},
      {"CDATA forced empty value: empty section", "A", "", true, true, "<P>\r\n<A><![CDATA[]]></A></P>"},
      {"CDATA empty value", "A", "", false, true, "<P/>"},
      {"CDATA cut to 1000 characters", "A", long1500, false, true,
       "<P>\r\n<A><![CDATA[" + repeat("ż", 1000) + "]]></A></P>"},
      {"CDATA value holding ]]> written as text", "A", "a]]>b", false, true, "<P>\r\n<A>a]]&gt;b</A></P>"},
      {"CDATA forbidden character",
       "A",
       "\x02",
       false,
       true,
       "<P>\r\n</P>",
       {{"", "The text holds a character that XML does not allow, or is not UTF-8."}}},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x::NodePtr root = freshRoot();
    if (c.cdata) {
      x::insertCDataLeaf(c.name, c.value, root.get(), doc_.get(), c.force);
    } else {
      x::insertLeaf(c.name, c.value, root.get(), doc_.get(), c.force);
    }
    EXPECT_EQ(serialised(doc_.get()), c.xml);
    // Read in every row, so that a message cannot carry over into the next row's expectation.
    EXPECT_EQ(shown(), c.shown);
    writeChecked("leaf" + std::to_string(++file) + ".xml", serialised(doc_.get()));
  }
  // The cut value of the 1500-character case reads back as its first 1000.
  x::NodePtr root = freshRoot();
  x::insertCDataLeaf("A", long1500, root.get(), doc_.get(), false);
  // Looked up by name because the first child of P is the line break's text node, not A.
  x::NodePtr a = x::findNodeByName(root.get(), "A");
  EXPECT_EQ(x::nodeText(a.get()), repeat("ż", 1000));
}

// Builds a small invoice through the insertion procedures, then finishes its text. The two
// explicit line breaks put the end tags of the header and the root on their own lines, and
// finishing takes exactly those two breaks out again.
TEST_F(XmlLibraryTest, SectionsAndFinishingGiveOneStartTagPerLine) {
  x::NodePtr root = freshRoot("Document-Invoice");
  x::NodePtr header = x::insertSection("Invoice-Header", root.get(), doc_.get(), false);
  ASSERT_TRUE(header);
  x::insertLeaf("InvoiceNumber", "FV/1/2026", header.get(), doc_.get(), true);
  x::insertLeaf("InvoiceDuplicateDate", "", header.get(), doc_.get(), true);
  x::insertCDataLeaf("Remarks", "Uwagi: <pilne>", header.get(), doc_.get(), false);
  // Added after the children, yet it still lands in the start tag, so attributes may be set at any
  // time while the section is in the tree.
  x::insertAttribute("Typ", "VAT", header.get(), doc_.get(), false);
  x::insertLineBreak(header.get(), doc_.get());
  x::insertLineBreak(root.get(), doc_.get());
  // Neither refused call may leave a line break behind; the exact text compared below would show
  // an extra one before the root's end tag.
  EXPECT_FALSE(x::insertSection("", root.get(), doc_.get(), false));
  EXPECT_FALSE(x::insertSection("", root.get(), doc_.get(), true)) << "no element has an empty name";
  const std::string xml = serialised(doc_.get());
  EXPECT_EQ(
      xml,
      "<Document-Invoice>\r\n<Invoice-Header Typ=\"VAT\">\r\n<InvoiceNumber>FV/1/2026</InvoiceNumber>\r\n"
      "<InvoiceDuplicateDate/>\r\n<Remarks><![CDATA[Uwagi: <pilne>]]></Remarks>\r\n</Invoice-Header>\r\n"
      "</Document-Invoice>");
  Result<std::string> finished = x::finishDocumentText(xml);
  ASSERT_TRUE(finished.isOk());
  EXPECT_EQ(
      *finished,
      "<Document-Invoice>\r\n<Invoice-Header Typ=\"VAT\">\r\n<InvoiceNumber>FV/1/2026</InvoiceNumber>\r\n"
      "<InvoiceDuplicateDate/>\r\n<Remarks><![CDATA[Uwagi: <pilne>]]></Remarks></Invoice-Header>"
      "</Document-Invoice>");
  // The declaration is joined on after finishing with a line break of its own, as the serialised
  // tree does not contain one.
  writeChecked("invoice.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + *finished);
  EXPECT_TRUE(shown().empty());
}

// Works on plain text, so the rows can hold layouts the insertion procedures would not produce.
// Directly adjoining tags get a break unless the second is an end tag: <S><L>v</L></S> gains one
// after <S> and none before </S>. Runs of breaks shrink to one, so four before </a> still leave
// one there.
TEST_F(XmlLibraryTest, FinishingReplacesOutsideCDataCommentsAndInstructionsOnly) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"a section with one leaf written without line breaks: two lines", "<S><L>v</L></S>",
       "<S>\r\n<L>v</L></S>"},
      {"blank lines between tags collapse", "<a>\r\n\r\n<b/>\r\n\r\n\r\n\r\n</a>", "<a>\r\n<b/>\r\n</a>"},
      {"CDATA content untouched", "<r><a>1</a><b><![CDATA[><\r\n\r\n>\r\n</]]></b></r>",
       "<r>\r\n<a>1</a>\r\n<b><![CDATA[><\r\n\r\n>\r\n</]]></b></r>"},
      {"comment and instruction untouched", "<?pi a><b\r\n\r\n?><r><!--x><y\r\n\r\n--></r>",
       "<?pi a><b\r\n\r\n?><r><!--x><y\r\n\r\n--></r>"},
      {"empty", "", ""},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::string> out = x::finishDocumentText(c.in);
    ASSERT_TRUE(out.isOk());
    EXPECT_EQ(*out, c.out);
    // Empty text is not a document, so that row is compared but not written out.
    if (!c.out.empty()) writeChecked("finished" + std::to_string(++file) + ".xml", *out);
  }
}

// The limit is inclusive and counts characters: 3 for <a>, 14 for the content and 4 for </a> make
// 21, which passes at 21 and is refused at 20. Counted in bytes, the 35 would already fail at 21.
TEST_F(XmlLibraryTest, DocumentsOverTheLimitAreRefusedWithTheMessage) {
  x::NodePtr root = freshRoot("a");
  ASSERT_TRUE(x::appendChildTextNode(repeat("ż", 14), doc_.get(), root.get()));
  const std::string text = "<a>" + repeat("ż", 14) + "</a>";  // 21 characters, 35 bytes
  const std::vector<Shown> tooLarge = {
      {"KRONVA: Ostrzeżenie", "Za duży dokument do wysłania w formacie XML!"}};
  x::setDocumentTextLimit(21);
  EXPECT_EQ(serialised(doc_.get()), text);
  EXPECT_TRUE(x::finishDocumentText(text).isOk());
  EXPECT_TRUE(shown().empty());
  x::setDocumentTextLimit(20);
  // Called directly, since serialised() would record the expected refusal as a test failure.
  Result<std::string> s = x::xmlString(doc_.get());
  ASSERT_FALSE(s.isOk());
  EXPECT_EQ(s.status().message(), "Za duży dokument do wysłania w formacie XML!");
  EXPECT_EQ(shown(), tooLarge);
  EXPECT_FALSE(x::finishDocumentText(text).isOk()) << "no cut text that would make a broken file";
  // The second refusal shows the message again; the check above has already taken the first one.
  EXPECT_EQ(shown(), tooLarge);
}

// Only a CR directly followed by LF counts as one break. So LF CR becomes two breaks, CR CR LF
// becomes two as well, and text that already uses CR LF comes back unchanged.
TEST_F(XmlLibraryTest, FixCrLfNormalisesEveryLineBreak) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},  // lone CR, lone LF, CR LF
      {"\n\r", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"żółw\n", "żółw\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(x::fixCrLf(c.in), c.out) << c.in;
}

TEST_F(XmlLibraryTest, MissingDocumentParentOrElementIsReportedVerbatim) {
  x::NodePtr root = freshRoot();
  dom::Node* p = root.get();
  dom::Document* d = doc_.get();
  struct Case {
    // The lambdas capture p, d and out by reference and run only in the loop below, so these
    // locals must outlive the table.
    std::function<void()> call;
    const char* message;
  };
  std::string out = "bez zmian";
  // The first row passes an empty name and value, which would normally add nothing, and still
  // expects the message: the handles are checked before the values. The message texts are compared
  // exactly, including the CR LF that ends one of them.
  const std::vector<Case> cases = {
      {[&] { x::insertLeaf("", "", p, nullptr, false); }, "Brak obiektu xmlDOC w funkcji WstawSekcjeLisc!"},
      {[&] { x::insertLeaf("A", "x", nullptr, d, false); },
       "Brak obiektu xmlNodeDest w funkcji WstawSekcjeLisc!"},
      {[&] { x::insertCDataLeaf("A", "x", p, nullptr, false); },
       "Brak obiektu xmlDOC w funkcji WstawSekcjeLiscCDATA!"},
      {[&] { x::insertCDataLeaf("A", "x", nullptr, d, true); },
       "Brak obiektu xmlNodeDest w funkcji WstawSekcjeLiscCDATA!\r\n"},
      {[&] { EXPECT_FALSE(x::insertSection("S", p, nullptr, false)); },
       "Brak obiektu xmlDOC w funkcji WstawSekcjeNieLisc!"},
      {[&] { EXPECT_FALSE(x::insertSection("S", nullptr, d, false)); },
       "Brak obiektu xmlNodeDest w funkcji WstawSekcjeNieLisc!"},
      {[&] { x::insertAttribute("a", "1", p, nullptr, false); },
       "Brak obiektu xmlDOC w procedurze WstawAtrybut!"},
      {[&] { x::insertAttribute("a", "1", nullptr, d, false); },
       "Brak obiektu xmlElement w procedurze WstawAtrybut!"},
      {[&] { x::getAttribute("a", out, 0, nullptr); },
       "Brak obiektu xmlElement w procedurze PobierzAtrybut!"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(shown(), (std::vector<Shown>{{"KRONVA: Ostrzeżenie", c.message}}));
  }
  // A missing element leaves the output argument alone, whereas an attribute that is not found
  // empties it, as the lookup test shows.
  EXPECT_EQ(out, "bez zmian");
  // None of the refused calls left even a line break in P.
  EXPECT_EQ(serialised(d), "<P/>");
  // The rest is silent with a null handle.
  EXPECT_FALSE(x::createElement("A", nullptr));
  EXPECT_FALSE(x::appendChildNode(nullptr, p));
  EXPECT_FALSE(x::appendChildTextNode("t", d, nullptr));
  EXPECT_FALSE(x::firstChild(nullptr));
  EXPECT_FALSE(x::nextSibling(nullptr));
  EXPECT_FALSE(x::attributes(nullptr));
  EXPECT_FALSE(x::findNodeByName(nullptr, "A"));
  EXPECT_EQ(x::nodeName(nullptr), "");
  EXPECT_EQ(x::nodeValue(nullptr), "");
  EXPECT_EQ(x::nodeText(nullptr), "");
  // A null node serialises to an empty text with a successful result; serialised() would fail the
  // test on an error.
  EXPECT_EQ(serialised(nullptr), "");
  x::insertLineBreak(nullptr, d);
  x::insertLineBreak(p, nullptr);
  EXPECT_TRUE(shown().empty());
}

TEST_F(XmlLibraryTest, LookupsByNameAndAttributes) {
  ASSERT_EQ(doc_->loadXml("<a><Invoice x=\"wartość\" e=\"\"><Line/></Invoice><Invoice-Lines/>tekst</a>"),
            dom::kOk);
  x::NodePtr root = x::firstChild(doc_.get());
  // Invoice comes first and is a prefix of this name, so the match must compare whole names.
  EXPECT_EQ(x::nodeName(x::findNodeByName(root.get(), "Invoice-Lines").get()), "Invoice-Lines");
  EXPECT_TRUE(x::findNodeByName(root.get(), "Invoice   ")) << "trailing blanks of the name are dropped";
  EXPECT_FALSE(x::findNodeByName(root.get(), "invoice")) << "case-sensitive";
  EXPECT_FALSE(x::findNodeByName(root.get(), " Invoice"));
  EXPECT_FALSE(x::findNodeByName(root.get(), "Line")) << "a grandchild is not found";
  x::NodePtr invoice = x::findNodeByName(root.get(), "Invoice");
  x::NodePtr text = x::lastChild(root.get());
  EXPECT_EQ(x::nodeName(text.get()), "#text");
  EXPECT_EQ(x::nodeValue(text.get()), "tekst");
  EXPECT_EQ(x::nodeValue(invoice.get()), "") << "an element's value is no text";
  EXPECT_EQ(x::nodeName(x::previousSibling(text.get()).get()), "Invoice-Lines");
  EXPECT_EQ(x::nodeText(root.get()), "tekst");

  std::string out = "stare";
  // A capacity of 0 means no cut.
  x::getAttribute("x", out, 0, invoice.get());
  EXPECT_EQ(out, "wartość");
  // The value has 7 characters in 9 bytes; a capacity of 6 keeps 6 characters, which take 7 bytes,
  // so no character is split.
  x::getAttribute("x", out, 6, invoice.get());
  EXPECT_EQ(out, "wartoś") << "cut to the capacity in characters";
  x::getAttribute("brak", out, 0, invoice.get());
  EXPECT_EQ(out, "");
  out = "stare";
  x::getAttribute("x", out, 0, text.get());
  EXPECT_EQ(out, "") << "a node without attributes";

  // WSTAWATRYBUT replaces an attribute of the same name and keeps any text.
  x::insertAttribute("x", "nowa \"<&>\t\r\n", invoice.get(), doc_.get(), false);
  // Of the next three calls only the forced one adds an attribute: y is empty and not forced, and
  // w holds a forbidden character, which shows the parse error.
  x::insertAttribute("y", "", invoice.get(), doc_.get(), false);
  x::insertAttribute("z", "", invoice.get(), doc_.get(), true);
  x::insertAttribute("w", "\x01", invoice.get(), doc_.get(), false);
  EXPECT_EQ(shown(), (std::vector<Shown>{kParseErrorShown}));
  const std::string xml = writeChecked("attributes.xml", serialised(doc_.get()));
  // The replaced x now stands after e, although it came first in the loaded text. Tab, CR and LF
  // are written as character references, because a parser turns the raw characters into blanks
  // when it reads an attribute.
  EXPECT_EQ(xml,
            "<a><Invoice e=\"\" x=\"nowa &quot;&lt;&amp;>&#9;&#13;&#10;\" z=\"\"><Line/></Invoice>"
            "<Invoice-Lines/>tekst</a>");
  ASSERT_EQ(doc_->loadXml(xml), dom::kOk);
  // Loading replaces the tree, so both handles are fetched again before use.
  root = x::firstChild(doc_.get());
  invoice = x::firstChild(root.get());
  x::getAttribute("x", out, 0, invoice.get());
  EXPECT_EQ(out, "nowa \"<&>\t\r\n");
  EXPECT_EQ(x::attributes(invoice.get())->length(), 3u);
}

TEST_F(XmlLibraryTest, ReplaceAndRemoveReportParserFailures) {
  x::NodePtr root = freshRoot();
  x::NodePtr a = x::insertSection("A", root.get(), doc_.get(), false);
  x::NodePtr b = x::createElement("B", doc_.get());
  // The new child comes first, the child to be replaced second and the parent third; the result is
  // the node taken out, here A. The line break before A stays and now precedes B.
  x::NodePtr old = x::replaceChildNode(b.get(), a.get(), root.get());
  ASSERT_TRUE(old);
  EXPECT_EQ(x::nodeName(old.get()), "A");
  EXPECT_EQ(serialised(root.get()), "<P>\r\n<B/></P>");
  x::NodePtr removed = x::removeChildNode(b.get(), root.get());
  EXPECT_EQ(x::nodeName(removed.get()), "B");
  EXPECT_EQ(serialised(root.get()), "<P>\r\n</P>");
  EXPECT_TRUE(shown().empty());

  // Both calls name b as the existing child, but it was detached above, so each fails with a null
  // handle and shows one message.
  EXPECT_FALSE(x::removeChildNode(b.get(), root.get())) << "no longer a child";
  EXPECT_FALSE(x::replaceChildNode(a.get(), b.get(), root.get()));
  const Shown invalid{"COM Error", "Parametr jest niepoprawny."};
  EXPECT_EQ(shown(), (std::vector<Shown>{invalid, invalid}));
  // A code without a known text is shown as its decimal number.
  x::showComError(12345);
  EXPECT_EQ(shown(), (std::vector<Shown>{{"COM Error", "Error unknown: hr = 12345"}}));
  // A root cannot be doubled.
  x::NodePtr second = x::createElement("Q", doc_.get());
  EXPECT_FALSE(x::appendChildNode(second.get(), doc_.get()));
  EXPECT_TRUE(shown().empty()) << "a failed append is silent";
}

TEST_F(XmlLibraryTest, ShowXmlErrorShowsTheLastParseError) {
  EXPECT_TRUE(dom::failed(doc_->loadXml("<a><b></a>")));
  const dom::StatusCode code = x::showXmlError(doc_.get());
  EXPECT_NE(code, 0);
  const std::vector<Shown> s = shown();
  // Stops the test here if the count is wrong, as s[0] is read next.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].caption, "");
  EXPECT_EQ(s[0].text, doc_->parseError().reason);
  EXPECT_NE(s[0].text.find("mismatch"), std::string::npos) << s[0].text;
  EXPECT_EQ(x::showXmlError(nullptr), dom::kNullPointer);
  EXPECT_TRUE(shown().empty());
}

// Each child of the given node that has children itself becomes one record, and its child elements
// fill the fields whose name after the prefix matches the tag, ignoring case. Unknown tags,
// comments and loose text are skipped.
TEST_F(XmlLibraryTest, ConvertDomToQueueMatchesTagsToFieldsByName) {
  ASSERT_EQ(
      doc_->loadXml("<Document-Invoice>"
                    "<Invoice-Header><invoicenumber>FV/1</invoicenumber>"
                    "<InvoiceDate><![CDATA[2026-12-31]]></InvoiceDate><Unknown>u</Unknown><Remarks/>"
                    "<!--c--><TotalLines>12abc</TotalLines><Amount> 12.5</Amount>"
                    "<Buyer><ILN>5900000000001</ILN></Buyer>tekst</Invoice-Header>"
                    "<Empty/>"
                    "<Invoice-Lines><INVOICENUMBER>FV/2</INVOICENUMBER><Amount>x</Amount></Invoice-Lines>"
                    "</Document-Invoice>"),
      dom::kOk);
  using K = x::QueueField::Kind;
  // The number after the kind is the capacity in characters, with 0 for no cut: "FV/1" is stored
  // as "FV/" in a field of 3.
  x::RecordQueue list({{"XMLH:INVOICENUMBER", K::Text, 3},
                       {"XMLH:INVOICEDATE", K::Text, 0},
                       {"XMLH:REMARKS", K::Text, 0},
                       {"XMLH:TOTALLINES", K::Integer, 0},
                       {"XMLH:AMOUNT", K::Real, 0},
                       {"XMLH:BUYER", K::Text, 0}});
  // Puts one filled record in the list beforehand, to prove that converting appends and that "old"
  // does not leak into the new records.
  list.assign(0, "old");
  list.add();
  x::NodePtr root = x::firstChild(doc_.get());
  x::convertDomToQueue(root.get(), list);
  ASSERT_EQ(list.size(), 3u) << "the record before stays; the child without children adds none";
  // Numeric fields take the leading number, so "12abc" gives 12 and " 12.5" gives 12.5. Buyer
  // stays empty because its only text lies one level deeper, in ILN.
  EXPECT_EQ(list.record(1), (std::vector<std::string>{"FV/", "2026-12-31", "", "12", "12.5", ""}));
  // The date is empty although the record before had one, so fields are cleared between records.
  // Integer and real fields fall back to 0, whether the tag is absent or its text is no number.
  EXPECT_EQ(list.record(2), (std::vector<std::string>{"FV/", "", "", "0", "0", ""}));
  EXPECT_EQ(list.value(1, "InvoiceDate"), "2026-12-31");
  EXPECT_EQ(list.value(1, "xmlh:invoicedate"), "2026-12-31");
  // Nothing happens for a node without children or a null node.
  x::NodePtr empty = x::findNodeByName(root.get(), "Empty");
  x::convertDomToQueue(empty.get(), list);
  x::convertDomToQueue(nullptr, list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(XmlLibraryTest, SingleValueQueryReadsTheFirstValueTrimmed) {
  // Stores blanks at both ends and a CR LF in the middle, so that the trimming and the replacement
  // each have something to act on.
  ASSERT_TRUE(gateway_
                  ->execute("UPDATE FIRMA SET naglowek2 = '  Sąd Rejonowy' + CHAR(13) + CHAR(10) + "
                            "'KRS 0000123  ' WHERE ID_FIRMY = 1")
                  .isOk());
  // The query turns CR and LF into one blank each, hence the two blanks before KRS in the result.
  // It trims only on the right; the leading blanks are removed by singleValue.
  const Sql court =
      Sql("select rtrim(replace(replace(naglowek2,char(13),char(32)),char(10),char(32))) from firma "
          "where id_firmy=") +
      SqlId::of(1);
  EXPECT_EQ(x::singleValue(court), "Sąd Rejonowy  KRS 0000123");
  // No matching row and a failing statement both give an empty text, so a caller cannot tell them
  // apart by the value.
  EXPECT_EQ(x::singleValue(Sql("select naglowek2 from firma where id_firmy=-1")), "");
  EXPECT_EQ(x::singleValue(Sql("select x from no_such_table")), "");
  EXPECT_EQ(x::singleValue(court), "Sąd Rejonowy  KRS 0000123") << "VAX2 is reopened for each query";
}

}  // namespace
}  // namespace travex::xmltest
