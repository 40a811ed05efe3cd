// The host's DOM on libxml2: what loading accepts and refuses, how text is
// set, how nodes are serialised, and that handles outlive their tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/xml/libxml_dom.hpp"
#include "tests/xml/xml_fixture.hpp"

namespace travex::xmltest {
namespace {

using dom::NodeType;

// Exercises the DOM interface through doc_, the fixture's document: tests load text or build nodes
// with its create methods, attach them, and compare the serialised result with an exact string.
// Calls return a status code and hand nodes back through unique_ptr out-parameters, so each step
// is checked before its handle is used. child goes down one level and xmlOf serialises a node with
// whatever lies under it. A refused call must leave things in a known state, and a handle must
// keep its node usable whatever happens to the document.
std::unique_ptr<dom::Node> child(const dom::Node& n) {
  std::unique_ptr<dom::Node> c;
  EXPECT_FALSE(dom::failed(n.firstChild(c)));
  return c;
}

std::string xmlOf(const dom::Node& n) {
  std::string out;
  EXPECT_EQ(n.xml(out), dom::kOk);
  return out;
}

// Nine levels of entities, each made of ten references to the level below: lol1 stands for 10
// copies of "lol", lol2 for 100, and lol9 for 1,000,000,000, about 3 GB of text from an input of
// less than one kilobyte.
std::string billionLaughs() {
  std::string s = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    s += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The lowest entity has no number, so level 1 refers to &lol; and level 2 to &lol1;.
    for (int k = 0; k < 10; ++k) s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    s += "\">\n";
  }
  return s + "]>\n<lolz>&lol9;</lolz>";
}

TEST_F(XmlTest, LoadRefusesHostileAndMalformedInput) {
  // 5000 properly closed levels: the text is well-formed, so only a bound on depth can refuse it.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  // A real, readable file with a known word in it. If an entity were resolved after all, that word
  // would turn up in the serialised document, which the loop looks for after each case.
  const fs::path secret = dir_ / "secret.txt";
  std::ofstream(secret) << "tajne";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a part of the reason given
  };
  // Shared by the four cases with a DOCTYPE: the reason must be the declaration itself, not a
  // failed expansion or a file that could not be read.
  const char* dtd = "document type declaration (DTD) is not allowed";
  const std::vector<Case> cases = {
      {"billion laughs", billionLaughs(), dtd},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><a>&x;</a>",
       dtd},
      {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + secret.string() + "\"> %p;]><a/>",
       dtd},
      {"external DTD", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>", dtd},
      {"deep nesting", deep, "depth"},
      {"invalid UTF-8", "<a>\xC3\x28</a>", "UTF-8"},
      {"forbidden character", "<a>x\x01y</a>", "invalid Char value 1"},
      {"forbidden character reference", "<a>&#1;</a>", "CharRef"},
      {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", "redefined"},
      {"undefined entity", "<a>&nbsp;</a>", "nbsp"},
      {"two roots", "<a/><b/>", "Extra content"},
      {"unclosed", "<a><b></a>", "mismatch"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good document goes in first, so the later check for no children proves that the refused
    // load dropped the old tree and did not merely find an empty one.
    ASSERT_EQ(doc_->loadXml("<old/>"), dom::kOk);
    EXPECT_TRUE(dom::failed(doc_->loadXml(c.text)));
    const dom::ParseError e = doc_->parseError();
    EXPECT_NE(e.code, 0);
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
    EXPECT_FALSE(doc_->hasChildNodes()) << "a refused text leaves an empty document";
    EXPECT_EQ(xmlOf(*doc_).find("tajne"), std::string::npos);
  }
  // Over the document's byte limit.
  doc_->setMaxInputBytes(10);
  // Well-formed and 17 bytes long, so the limit of 10 is the only ground for refusal.
  EXPECT_TRUE(dom::failed(doc_->loadXml("<a>0123456789</a>")));
  EXPECT_NE(doc_->parseError().reason.find("10 bytes"), std::string::npos);
  // A file is bounded and refused alike.
  const fs::path hostile = dir_ / "laughs.xml";
  std::ofstream(hostile) << billionLaughs();
  // The limit is put back first; with 10 bytes still in force the file would be refused for its
  // size and would say nothing about its content.
  doc_->setMaxInputBytes(host::kDefaultXmlInputBytes);
  EXPECT_TRUE(dom::failed(doc_->load(hostile.string())));
  EXPECT_TRUE(dom::failed(doc_->load((dir_ / "missing.xml").string())));
}

TEST_F(XmlTest, LoadDecodesTextOnceAndDropsBlankTextBetweenElements) {
  struct Case {
    const char* what;
    std::string xml;
    std::string text;  // text of the root's first child
  };
  // Each text is what one round of decoding gives: &#x105; becomes the bytes C4 85. A carriage
  // return written as a reference survives, as line-end normalisation touches raw ones only. The
  // two declared encodings must be ignored, because the string is UTF-8 already and decoding it
  // again would garble the letters.
  const std::vector<Case> cases = {
      {"predefined entities", "<a><b>&amp;&lt;x&gt;&quot;&apos;</b></a>", "&<x>\"'"},
      {"character references", "<a><b>&#13;&#x9;&#x105;</b></a>", "\r\t\xC4\x85"},
      {"declared windows-1250, text already UTF-8",
       "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a><b>zażółć</b></a>", "zażółć"},
      {"declared ISO-8859-2", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a><b>Łódź</b></a>", "Łódź"},
      {"byte-order mark", "\xEF\xBB\xBF<a><b>x</b></a>", "x"},
      {"blank text between elements", "<a>\r\n  <b>y</b>\r\n</a>", "y"},
      {"CDATA", "<a><b><![CDATA[<&>]]></b></a>", "<&>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(doc_->loadXml(c.xml), dom::kOk) << doc_->parseError().reason;
    auto root = child(*doc_);
    ASSERT_TRUE(root);
    auto first = child(*root);
    ASSERT_TRUE(first);
    // For the case with blank text this is the real check: had the line break been kept, the first
    // child would be a text node and not b.
    EXPECT_EQ(first->name(), "b");
    EXPECT_EQ(first->text(), c.text);
  }
  // Qualified names stay qualified.
  ASSERT_EQ(doc_->loadXml("<p:a xmlns:p=\"urn:x\"><p:b p:c=\"1\"/></p:a>"), dom::kOk);
  auto root = child(*doc_);
  EXPECT_EQ(root->name(), "p:a");
  EXPECT_EQ(child(*root)->name(), "p:b");
  std::unique_ptr<dom::NamedNodeMap> map;
  // The handle of p:b is a temporary that ends with this statement, yet the map is used
  // afterwards, so the map must hold on to the element by itself.
  ASSERT_EQ(child(*root)->attributes(map), dom::kOk);
  std::unique_ptr<dom::Node> attr;
  EXPECT_EQ(map->namedItem("p:c", attr), dom::kOk);
  // Output equal to the input: the namespace is declared once, prefixes are kept and no XML
  // declaration is added.
  EXPECT_EQ(writeChecked("ns.xml", xmlOf(*doc_)), "<p:a xmlns:p=\"urn:x\"><p:b p:c=\"1\"/></p:a>");
}

TEST_F(XmlTest, SerialiserWritesEveryNodeKindAsTheFilesNeedIt) {
  // Turns a create call with an out-parameter into an expression that returns the node, so the
  // table below can build nodes in place; the status code is checked on the way.
  auto make = [&](auto create) {
    std::unique_ptr<dom::Node> n;
    EXPECT_EQ(create(n), dom::kOk);
    return n;
  };
  auto root = make([&](auto& n) { return doc_->createElement("R", n); });
  ASSERT_EQ(doc_->appendChild(*root, nullptr), dom::kOk);
  // The node is given as a function, so it is created inside the loop under the trace of its own
  // case and not while the table is being built.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<dom::Node>()> node;
    std::string xml;
  };
  // A CDATA section cannot contain its own end mark, so content with "]]>" is written as escaped
  // text instead. TAB, CR and LF stay raw in text but become references in an attribute, where a
  // parser would turn raw ones into spaces. The apostrophe needs no escape there, as the value
  // stands in double quotes.
  const std::vector<Case> cases = {
      {"text: & < > escaped, CR LF TAB raw",
       [&] { return make([&](auto& n) { return doc_->createTextNode("a&b<c>d\r\n\te", n); }); },
       "a&amp;b&lt;c&gt;d\r\n\te"},
      {"entity-looking text stays text",
       [&] { return make([&](auto& n) { return doc_->createTextNode("&amp;", n); }); }, "&amp;amp;"},
      {"empty element", [&] { return make([&](auto& n) { return doc_->createElement("X", n); }); }, "<X/>"},
      {"CDATA verbatim",
       [&] { return make([&](auto& n) { return doc_->createCDataSection("<a&b>\r\n", n); }); },
       "<![CDATA[<a&b>\r\n]]>"},
      {"CDATA holding ]]>",
       [&] { return make([&](auto& n) { return doc_->createCDataSection("x]]>y<", n); }); }, "x]]&gt;y&lt;"},
      {"comment", [&] { return make([&](auto& n) { return doc_->createComment(" uwaga ", n); }); },
       "<!-- uwaga -->"},
      {"processing instruction",
       [&] {
         return make([&](auto& n) {
           return doc_->createProcessingInstruction("xml-stylesheet", "type='text/xsl'", n);
         });
       },
       "<?xml-stylesheet type='text/xsl'?>"},
      {"element with attributes",
       [&] {
         auto e = make([&](auto& n) { return doc_->createElement("E", n); });
         auto a = make([&](auto& n) { return doc_->createAttribute("a", n); });
         EXPECT_EQ(a->setText("1&2<3\"4'5>\t\r\n"), dom::kOk);
         EXPECT_EQ(e->setAttributeNode(*a), dom::kOk);
         EXPECT_EQ(e->setText("t"), dom::kOk);
         return e;
       },
       "<E a=\"1&amp;2&lt;3&quot;4'5>&#9;&#13;&#10;\">t</E>"},
  };
  std::string all = "<R>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = c.node();
    ASSERT_TRUE(n);
    // Serialised while still detached, then appended: the final comparison joins the same strings,
    // so a node must look the same in the tree, with no indentation put in between.
    EXPECT_EQ(xmlOf(*n), c.xml);
    std::unique_ptr<dom::Node> appended;
    ASSERT_EQ(root->appendChild(*n, &appended), dom::kOk);
    all += c.xml;
  }
  all += "</R>";
  EXPECT_EQ(writeChecked("kinds.xml", xmlOf(*doc_)), all);
  // Read back by the parser: the attribute keeps its TAB, CR and LF, the
  // CDATA holding "]]>" its text.
  ASSERT_EQ(doc_->loadXml(all), dom::kOk);
  auto r = child(*doc_);
  std::unique_ptr<dom::Node> e;
  // Relies on the element with attributes being the last case of the table; a new case has to go
  // before it.
  ASSERT_EQ(r->lastChild(e), dom::kOk);
  std::unique_ptr<dom::NamedNodeMap> map;
  ASSERT_EQ(e->attributes(map), dom::kOk);
  std::unique_ptr<dom::Node> a;
  ASSERT_EQ(map->namedItem("a", a), dom::kOk);
  EXPECT_EQ(a->value(), "1&2<3\"4'5>\t\r\n");
  EXPECT_NE(r->text().find("x]]>y<"), std::string::npos);
}

TEST_F(XmlTest, TextTheXmlCannotHoldIsRefusedAndNamesMustBeNames) {
  std::unique_ptr<dom::Node> e;
  ASSERT_EQ(doc_->createElement("A", e), dom::kOk);
  ASSERT_EQ(e->setText("ok"), dom::kOk);
  // Two control characters XML 1.0 forbids, a byte UTF-8 never uses, a lead byte with nothing
  // after it, an encoded surrogate (U+D800) and a zero byte. The last needs its length of 3:
  // without it the string would end at the zero and be a plain, valid "a".
  for (const std::string& bad : {std::string("a\x01"), std::string("\x0B"), std::string("\xFF"),
                                 std::string("\xC3"), std::string("\xED\xA0\x80"), std::string("a\0b", 3)}) {
    EXPECT_TRUE(dom::failed(e->setText(bad)));
    EXPECT_EQ(e->text(), "ok") << "a refused text leaves the element as it was";
    EXPECT_NE(doc_->parseError().code, 0);
    std::unique_ptr<dom::Node> n;
    EXPECT_TRUE(dom::failed(doc_->createTextNode(bad, n)));
    EXPECT_FALSE(n);
    EXPECT_TRUE(dom::failed(doc_->createCDataSection(bad, n)));
  }
  std::unique_ptr<dom::Node> n;
  // The last name fails for its second colon; one prefix is accepted, as "ns:Ż" shows below, and
  // so is a letter outside ASCII.
  for (const char* name : {"", "1a", "a b", "a<b", "-x", "a:b:c"}) {
    EXPECT_TRUE(dom::failed(doc_->createElement(name, n))) << name;
    EXPECT_TRUE(dom::failed(doc_->createAttribute(name, n))) << name;
  }
  EXPECT_EQ(doc_->createElement("Invoice-Header", n), dom::kOk);
  EXPECT_EQ(doc_->createElement("ns:Ż", n), dom::kOk);
  // XML allows no "--" inside a comment, and a final hyphen would run into the closing mark.
  // Likewise the target "xml" is reserved for the declaration, and "?>" would end an instruction
  // too early.
  EXPECT_TRUE(dom::failed(doc_->createComment("a--b", n)));
  EXPECT_TRUE(dom::failed(doc_->createComment("a-", n)));
  EXPECT_TRUE(dom::failed(doc_->createProcessingInstruction("xml", "version='1.0'", n)));
  EXPECT_TRUE(dom::failed(doc_->createProcessingInstruction("p", "a?>b", n)));
}

TEST_F(XmlTest, TreeRulesKeepTheDocumentWellFormed) {
  std::unique_ptr<dom::Node> a, b, t, other;
  ASSERT_EQ(doc_->createElement("a", a), dom::kOk);
  ASSERT_EQ(doc_->createElement("b", b), dom::kOk);
  ASSERT_EQ(doc_->appendChild(*a, nullptr), dom::kOk);
  EXPECT_TRUE(dom::failed(doc_->appendChild(*b, nullptr))) << "a second root";
  ASSERT_EQ(doc_->createTextNode("x", t), dom::kOk);
  EXPECT_TRUE(dom::failed(doc_->appendChild(*t, nullptr))) << "text beside the root";
  // t now holds a new node. Only white space is accepted beside the root, and this line break
  // shows up again after </a> in the final comparison.
  ASSERT_EQ(doc_->createTextNode("\r\n", t), dom::kOk);
  EXPECT_EQ(doc_->appendChild(*t, nullptr), dom::kOk) << "a line break beside the root";
  // Must succeed before the next check: with b under a, appending a to b would close a circle.
  ASSERT_EQ(a->appendChild(*b, nullptr), dom::kOk);
  EXPECT_TRUE(dom::failed(b->appendChild(*a, nullptr))) << "an element into itself";
  auto second = host::libxmlDom().createDocument();
  ASSERT_EQ(second->createElement("c", other), dom::kOk);
  EXPECT_TRUE(dom::failed(a->appendChild(*other, nullptr))) << "a node of another document";
  // Adjacent text nodes stay two nodes with their own handles.
  std::unique_ptr<dom::Node> t1, t2;
  // libxml2's xmlAddChild merges neighbouring text nodes and frees the added one, which would
  // leave t2 without its node. Both have to stay apart, each with its own value.
  ASSERT_EQ(doc_->createTextNode("1", t1), dom::kOk);
  ASSERT_EQ(doc_->createTextNode("2", t2), dom::kOk);
  ASSERT_EQ(b->appendChild(*t1, nullptr), dom::kOk);
  ASSERT_EQ(b->appendChild(*t2, nullptr), dom::kOk);
  EXPECT_EQ(t1->value(), "1");
  EXPECT_EQ(t2->value(), "2");
  std::unique_ptr<dom::Node> back;
  ASSERT_EQ(t2->previousSibling(back), dom::kOk);
  EXPECT_EQ(back->value(), "1");
  // A replaced or removed node lives on in its handle.
  std::unique_ptr<dom::Node> removed;
  // t1 and removed now stand for the same detached node, so a second removal through t1 has to
  // fail.
  ASSERT_EQ(b->removeChild(*t1, removed), dom::kOk);
  EXPECT_EQ(removed->value(), "1");
  EXPECT_TRUE(dom::failed(b->removeChild(*t1, removed))) << "no longer its child";
  EXPECT_EQ(writeChecked("tree.xml", xmlOf(*doc_)), "<a><b>2</b></a>\r\n");
}

TEST_F(XmlTest, HandlesOutliveResetAndReload) {
  ASSERT_EQ(doc_->loadXml("<a><b>stary</b></a>"), dom::kOk);
  // Both handles are taken before the reset and read after a new document has been loaded; loose
  // was created but never attached, so no parent keeps it.
  auto a = child(*doc_);
  auto b = child(*a);
  std::unique_ptr<dom::Node> loose;
  ASSERT_EQ(doc_->createElement("luzem", loose), dom::kOk);
  ASSERT_EQ(doc_->reset(), dom::kOk);
  EXPECT_FALSE(doc_->hasChildNodes());
  ASSERT_EQ(doc_->loadXml("<c/>"), dom::kOk);
  EXPECT_EQ(b->text(), "stary");
  EXPECT_EQ(xmlOf(*a), "<a><b>stary</b></a>");
  EXPECT_TRUE(dom::failed(doc_->appendChild(*loose, nullptr))) << "a node of the tree before the reset";
  // This is the smart pointer's reset, which gives up the document itself, unlike doc_->reset()
  // above, which only empties it. b must still keep its old tree alive.
  doc_.reset();
  EXPECT_EQ(b->name(), "b");
}

}  // namespace
}  // namespace travex::xmltest
