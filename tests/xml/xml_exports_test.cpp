// The XML procedures as the host calls them: by name from libtravex.so,
// with the host's own DOM objects as handles.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "tests/xml/xml_fixture.hpp"

namespace travex::xmltest {
namespace {

using dom::Document;
using dom::Node;

// The path is built from the TRAVEX_BINARY_DIR macro, so the test loads the module of its own
// build tree; a name with a slash is not looked up on the library search path.
const std::string kLibrary = std::string(TRAVEX_BINARY_DIR) + "/module/libtravex.so";

class XmlExportsTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    // RTLD_NOW resolves undefined functions at load, so a missing one fails here with the text of
    // dlerror and not at a later call.
    lib_ = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << ::dlerror();
    attach_ = reinterpret_cast<void (*)(HostRuntime*)>(::dlsym(lib_, "travex_host_attach"));
    ASSERT_NE(attach_, nullptr);
    attach_(host_.get());
  }
  void TearDown() override {
    // Detaching comes first because the base TearDown destroys host_, and the library would keep a
    // dangling pointer. attach_ is still null when SetUp stopped early.
    if (attach_) attach_(nullptr);
    XmlTest::TearDown();
  }
  // F is a plain function type that has to match the exported procedure by hand: dlsym gives an
  // untyped address, so a wrong signature still compiles.
  template <typename F>
  F* procedure(const char* name) {
    auto* p = reinterpret_cast<F*>(::dlsym(lib_, name));
    EXPECT_NE(p, nullptr) << name;
    return p;
  }

  void* lib_ = nullptr;
  void (*attach_)(HostRuntime*) = nullptr;
};

TEST_F(XmlExportsTest, AnOrderDocumentBuiltThroughTheExportedProcedures) {
  auto create = procedure<Node*(const char*, Document*)>("XMLCREATEELEMENT");
  auto append = procedure<Node*(Node*, Node*)>("XMLAPPENDCHILDNODE");
  auto section = procedure<Node*(const char*, Node*, Document*, std::uint8_t)>("WSTAWSEKCJENIELISC");
  auto leaf = procedure<void(const char*, const char*, Node*, Document*, std::uint8_t)>("WSTAWSEKCJELISC");
  auto cdata =
      procedure<void(const char*, const char*, Node*, Document*, std::uint8_t)>("WSTAWSEKCJELISCCDATA");
  auto attribute = procedure<void(const char*, const char*, Node*, Document*, std::uint8_t)>("WSTAWATRYBUT");
  auto enter = procedure<void(Node*, Document*)>("WSTAWENTER");
  auto xmlString = procedure<const char*(Node*)>("XMLGETXMLSTRING");
  auto find = procedure<Node*(Node*, const char*)>("XMLFINDNODEBYNAME");
  auto getAttribute = procedure<void(const char*, char*, std::int32_t, Node*)>("POBIERZATRYBUT");
  auto name = procedure<const char*(Node*)>("XMLGETNODENAME");
  auto fix = procedure<const char*(const char*)>("FIXCRLF");
  // procedure() reports a missing name without stopping the test, so this check keeps a null
  // pointer from being called.
  ASSERT_FALSE(::testing::Test::HasFailure());

  Document* doc = doc_.get();
  std::unique_ptr<Node> created(create("Document-Order", doc));
  // Both handles are owned and deleted separately, so the append has to return a handle other than
  // the one passed in.
  std::unique_ptr<Node> root(append(created.get(), doc));
  ASSERT_TRUE(root);
  std::unique_ptr<Node> header(section("Order-Header", root.get(), doc, 0));
  ASSERT_TRUE(header);
  leaf("OrderNumber", "ZAM/7/2026", header.get(), doc, 0);
  // With a last argument of 0 an empty value writes no element; the 1 in the next call gives an
  // empty OrderDate element.
  leaf("Remarks", "", header.get(), doc, 0);
  leaf("OrderDate", "", header.get(), doc, 1);
  cdata("Name", "Żółw & syn", header.get(), doc, 0);
  attribute("Typ", "a\"żż", header.get(), doc, 0);
  enter(header.get(), doc);
  enter(root.get(), doc);
  const std::string xml = xmlString(doc);
  EXPECT_EQ(
      xml,
      "<Document-Order>\r\n<Order-Header Typ=\"a&quot;żż\">\r\n<OrderNumber>ZAM/7/2026</OrderNumber>\r\n"
      "<OrderDate/>\r\n<Name><![CDATA[Żółw & syn]]></Name>\r\n</Order-Header>\r\n</Document-Order>");
  Result<std::string> finished = xml::finishDocumentText(xml);
  ASSERT_TRUE(finished.isOk());
  writeChecked("order.xml", *finished);

  std::unique_ptr<Node> found(find(root.get(), "Order-Header  "));
  EXPECT_STREQ(name(found.get()), "Order-Header");
  char buf[4];
  // The value is an a, a quote and two-byte letters: with the first ż and the terminator it would
  // need five bytes, so the copy ends after two characters. The fill makes a missing terminator
  // show.
  std::memset(buf, 'x', sizeof buf);
  getAttribute("Typ", buf, sizeof buf, found.get());
  EXPECT_STREQ(buf, "a\"") << "cut to the buffer, never inside a character";
  char big[32] = "stare";
  // A null node leaves the buffer as it was and shows a warning.
  getAttribute("Typ", big, sizeof big, nullptr);
  EXPECT_STREQ(big, "stare");
  EXPECT_EQ(
      shown(),
      (std::vector<Shown>{{"KRONVA: Ostrzeżenie", "Brak obiektu xmlElement w procedurze PobierzAtrybut!"}}));
  // Null handles everywhere are harmless.
  leaf("A", "x", nullptr, nullptr, 0);
  EXPECT_EQ(shown(),
            (std::vector<Shown>{{"KRONVA: Ostrzeżenie", "Brak obiektu xmlDOC w funkcji WstawSekcjeLisc!"}}));
  EXPECT_EQ(create("A", nullptr), nullptr);
  EXPECT_STREQ(xmlString(nullptr), "");
  EXPECT_STREQ(name(nullptr), "");
  EXPECT_STREQ(fix("a\rb\nc"), "a\r\nb\r\nc");
  EXPECT_STREQ(fix(nullptr), "");
}

}  // namespace
}  // namespace travex::xmltest
