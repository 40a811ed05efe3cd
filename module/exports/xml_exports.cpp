// The exported XML helper procedures (module/xml/xml_library.hpp). A
// handle result is a new object the caller owns; a text result is a buffer
// of the calling thread (export_table.hpp). Null handles are allowed
// everywhere.
#include <cstdint>
#include <cstring>
#include <string>

#include "module/exports/export_table.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_queue.hpp"
#include "module/xml/xml_text.hpp"

using travex::dom::Document;
using travex::dom::NamedNodeMap;
using travex::dom::Node;

extern "C" {
TRAVEX_API Node* XMLCREATEELEMENT(const char* name, Document* doc);
TRAVEX_API Node* XMLCREATETEXTNODE(const char* text, Document* doc);
TRAVEX_API Node* XMLCREATECOMMENT(const char* text, Document* doc);
TRAVEX_API Node* XMLCREATEATTRIBUTE(const char* name, Document* doc);
TRAVEX_API Node* XMLCREATECDATASECTION(const char* text, Document* doc);
TRAVEX_API Node* XMLCREATEPROCESSINGINSTRUCTION(const char* target, const char* data, Document* doc);
TRAVEX_API Node* XMLCREATEDOCUMENTFRAGMENT(Document* doc);
TRAVEX_API std::int32_t SHOWXMLERROR(Document* doc);
TRAVEX_API Node* XMLAPPENDCHILDNODE(Node* child, Node* parent);
TRAVEX_API Node* XMLREMOVECHILDNODE(Node* child, Node* parent);
TRAVEX_API Node* XMLAPPENDCHILDTEXTNODE(const char* text, Document* doc, Node* parent);
TRAVEX_API Node* XMLREPLACECHILDNODE(Node* newChild, Node* oldChild, Node* parent);
TRAVEX_API const char* XMLGETXMLSTRING(Node* node);
TRAVEX_API Node* XMLGETFIRSTCHILD(Node* node);
TRAVEX_API Node* XMLGETNEXTSIBLING(Node* node);
TRAVEX_API Node* XMLGETPREVIOUSSIBLING(Node* node);
TRAVEX_API Node* XMLGETLASTCHILD(Node* node);
TRAVEX_API const char* XMLGETNODENAME(Node* node);
TRAVEX_API const char* XMLGETNODEVALUE(Node* node);
TRAVEX_API const char* XMLGETNODETEXT(Node* node);
TRAVEX_API NamedNodeMap* XMLGETATTRIBUTES(Node* node);
TRAVEX_API Node* XMLFINDNODEBYNAME(Node* node, const char* name);
TRAVEX_API void XMLCONVERTDOMTOQUEUE(Node* node, travex::xml::RecordQueue* list);
TRAVEX_API void WSTAWSEKCJELISC(const char* name, const char* value, Node* parent, Document* doc,
                                std::uint8_t force);
TRAVEX_API void WSTAWSEKCJELISCCDATA(const char* name, const char* value, Node* parent, Document* doc,
                                     std::uint8_t force);
TRAVEX_API Node* WSTAWSEKCJENIELISC(const char* name, Node* parent, Document* doc, std::uint8_t force);
TRAVEX_API void WSTAWATRYBUT(const char* name, const char* value, Node* element, Document* doc,
                             std::uint8_t force);
TRAVEX_API void WSTAWENTER(Node* node, Document* doc);
TRAVEX_API void POBIERZATRYBUT(const char* name, char* out, std::int32_t size, Node* node);
TRAVEX_API const char* FIXCRLF(const char* value);
}

TRAVEX_EXPORT(XMLCREATEELEMENT, "h(sh)");
TRAVEX_EXPORT(XMLCREATETEXTNODE, "h(sh)");
TRAVEX_EXPORT(XMLCREATECOMMENT, "h(sh)");
TRAVEX_EXPORT(XMLCREATEATTRIBUTE, "h(sh)");
TRAVEX_EXPORT(XMLCREATECDATASECTION, "h(sh)");
TRAVEX_EXPORT(XMLCREATEPROCESSINGINSTRUCTION, "h(ssh)");
TRAVEX_EXPORT(XMLCREATEDOCUMENTFRAGMENT, "h(h)");
TRAVEX_EXPORT(SHOWXMLERROR, "i(h)");
TRAVEX_EXPORT(XMLAPPENDCHILDNODE, "h(hh)");
TRAVEX_EXPORT(XMLREMOVECHILDNODE, "h(hh)");
// The letter h does not tell a document from a node. Here the first h is the document and the
// second the parent, so swapped handles would not show in the signature.
TRAVEX_EXPORT(XMLAPPENDCHILDTEXTNODE, "h(shh)");
TRAVEX_EXPORT(XMLREPLACECHILDNODE, "h(hhh)");
TRAVEX_EXPORT(XMLGETXMLSTRING, "s(h)");
TRAVEX_EXPORT(XMLGETFIRSTCHILD, "h(h)");
TRAVEX_EXPORT(XMLGETNEXTSIBLING, "h(h)");
TRAVEX_EXPORT(XMLGETPREVIOUSSIBLING, "h(h)");
TRAVEX_EXPORT(XMLGETLASTCHILD, "h(h)");
TRAVEX_EXPORT(XMLGETNODENAME, "s(h)");
TRAVEX_EXPORT(XMLGETNODEVALUE, "s(h)");
TRAVEX_EXPORT(XMLGETNODETEXT, "s(h)");
TRAVEX_EXPORT(XMLGETATTRIBUTES, "h(h)");
TRAVEX_EXPORT(XMLFINDNODEBYNAME, "h(hs)");
// The second h is the list of records, not an XML node; the first is the node to convert.
TRAVEX_EXPORT(XMLCONVERTDOMTOQUEUE, "v(hh)");
// In the WSTAW procedures the parent or element comes before the document, the reverse of
// XMLAPPENDCHILDTEXTNODE.
TRAVEX_EXPORT(WSTAWSEKCJELISC, "v(sshhb)");
TRAVEX_EXPORT(WSTAWSEKCJELISCCDATA, "v(sshhb)");
TRAVEX_EXPORT(WSTAWSEKCJENIELISC, "h(shhb)");
TRAVEX_EXPORT(WSTAWATRYBUT, "v(sshhb)");
TRAVEX_EXPORT(WSTAWENTER, "v(hh)");
// The size must directly follow the buffer, as the S letter requires, which is why the node comes
// last here.
TRAVEX_EXPORT(POBIERZATRYBUT, "v(sSih)");
TRAVEX_EXPORT(FIXCRLF, "s(s)");

namespace {

namespace ex = travex::exports;
namespace x = travex::xml;

// A string_view must not be built from a null pointer, so null becomes an empty view. The view
// does not copy: it refers to the host's text and is good only while the call runs.
std::string_view arg(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Runs body; an escaping exception gives a null handle.
template <typename F>
Node* handle(F&& body) noexcept {
  // release() gives up the smart pointer's ownership, so the object outlives this call and the
  // host has to delete it. An empty pointer comes out as a null handle, the same as after an
  // exception.
  return ex::guarded([&]() -> Node* { return body().release(); }, static_cast<Node*>(nullptr));
}

// Runs body and returns its string through the thread's text buffer. The parameters called text in
// some procedures below hide this helper, so it cannot be called by its plain name there.
template <typename F>
const char* text(F&& body) noexcept {
  // textResult runs inside guarded, so an exception while the text is being stored also ends in
  // the fallback. The empty literal has static storage and needs no buffer.
  return ex::guarded([&] { return ex::textResult(body()); }, static_cast<const char*>(""));
}

}  // namespace

extern "C" Node* XMLCREATEELEMENT(const char* name, Document* doc) {
  return handle([&] { return x::createElement(arg(name), doc); });
}
extern "C" Node* XMLCREATETEXTNODE(const char* text, Document* doc) {
  return handle([&] { return x::createTextNode(arg(text), doc); });
}
extern "C" Node* XMLCREATECOMMENT(const char* text, Document* doc) {
  return handle([&] { return x::createComment(arg(text), doc); });
}
extern "C" Node* XMLCREATEATTRIBUTE(const char* name, Document* doc) {
  return handle([&] { return x::createAttribute(arg(name), doc); });
}
extern "C" Node* XMLCREATECDATASECTION(const char* text, Document* doc) {
  return handle([&] { return x::createCDataSection(arg(text), doc); });
}
extern "C" Node* XMLCREATEPROCESSINGINSTRUCTION(const char* target, const char* data, Document* doc) {
  // The two texts are converted separately, so a null target or null data arrives as empty text
  // without affecting the other.
  return handle([&] { return x::createProcessingInstruction(arg(target), arg(data), doc); });
}
extern "C" Node* XMLCREATEDOCUMENTFRAGMENT(Document* doc) {
  return handle([&] { return x::createDocumentFragment(doc); });
}
extern "C" std::int32_t SHOWXMLERROR(Document* doc) {
  // The type of the fallback sets the return type of guarded, so the result of showXmlError is
  // converted to the type of kFail. An exception therefore looks to the host like a failure code.
  return ex::guarded([&] { return x::showXmlError(doc); }, travex::dom::kFail);
}
extern "C" Node* XMLAPPENDCHILDNODE(Node* child, Node* parent) {
  return handle([&] { return x::appendChildNode(child, parent); });
}
extern "C" Node* XMLREMOVECHILDNODE(Node* child, Node* parent) {
  return handle([&] { return x::removeChildNode(child, parent); });
}
extern "C" Node* XMLAPPENDCHILDTEXTNODE(const char* text, Document* doc, Node* parent) {
  return handle([&] { return x::appendChildTextNode(arg(text), doc, parent); });
}
extern "C" Node* XMLREPLACECHILDNODE(Node* newChild, Node* oldChild, Node* parent) {
  return handle([&] { return x::replaceChildNode(newChild, oldChild, parent); });
}
extern "C" const char* XMLGETXMLSTRING(Node* node) {
  return text([&] {
    travex::Result<std::string> xml = x::xmlString(node);
    // An error in producing the XML becomes empty text, and the status is dropped, so the host
    // cannot read the reason from this result. The move avoids copying the whole document text.
    return xml ? std::move(*xml) : std::string();
  });
}
extern "C" Node* XMLGETFIRSTCHILD(Node* node) {
  return handle([&] { return x::firstChild(node); });
}
// Each step of a walk gives the host another object to delete. It needs the current handle for
// this call, so it should delete that one only after the next has been fetched.
extern "C" Node* XMLGETNEXTSIBLING(Node* node) {
  return handle([&] { return x::nextSibling(node); });
}
extern "C" Node* XMLGETPREVIOUSSIBLING(Node* node) {
  return handle([&] { return x::previousSibling(node); });
}
extern "C" Node* XMLGETLASTCHILD(Node* node) {
  return handle([&] { return x::lastChild(node); });
}
extern "C" const char* XMLGETNODENAME(Node* node) {
  return text([&] { return x::nodeName(node); });
}
// The name, value and text procedures all return through textResult, so a host that wants both
// name and value must copy the first before asking for the second.
extern "C" const char* XMLGETNODEVALUE(Node* node) {
  return text([&] { return x::nodeValue(node); });
}
extern "C" const char* XMLGETNODETEXT(Node* node) {
  return text([&] { return x::nodeText(node); });
}
extern "C" NamedNodeMap* XMLGETATTRIBUTES(Node* node) {
  // handle() is fixed to Node*, so the attribute map goes through guarded directly, with the same
  // transfer of ownership and a null fallback of its own type.
  return ex::guarded([&] { return x::attributes(node).release(); }, static_cast<NamedNodeMap*>(nullptr));
}
extern "C" Node* XMLFINDNODEBYNAME(Node* node, const char* name) {
  return handle([&] { return x::findNodeByName(node, arg(name)); });
}
extern "C" void XMLCONVERTDOMTOQUEUE(Node* node, travex::xml::RecordQueue* list) {
  ex::guardedVoid([&] {
    // The list is passed on by reference, so a null one has to be stopped here. The node is passed
    // as a pointer, null included.
    if (list) x::convertDomToQueue(node, *list);
  });
}
extern "C" void WSTAWSEKCJELISC(const char* name, const char* value, Node* parent, Document* doc,
                                std::uint8_t force) {
  // The host sends force as a byte, and any value but 0 counts as true: 1 and 255 act alike.
  ex::guardedVoid([&] { x::insertLeaf(arg(name), arg(value), parent, doc, force != 0); });
}
extern "C" void WSTAWSEKCJELISCCDATA(const char* name, const char* value, Node* parent, Document* doc,
                                     std::uint8_t force) {
  ex::guardedVoid([&] { x::insertCDataLeaf(arg(name), arg(value), parent, doc, force != 0); });
}
extern "C" Node* WSTAWSEKCJENIELISC(const char* name, Node* parent, Document* doc, std::uint8_t force) {
  // Unlike the leaf procedures this one returns the section, so the host can pass it as the parent
  // of further insertions; it also has to delete the handle.
  return handle([&] { return x::insertSection(arg(name), parent, doc, force != 0); });
}
extern "C" void WSTAWATRYBUT(const char* name, const char* value, Node* element, Document* doc,
                             std::uint8_t force) {
  ex::guardedVoid([&] { x::insertAttribute(arg(name), arg(value), element, doc, force != 0); });
}
extern "C" void WSTAWENTER(Node* node, Document* doc) {
  ex::guardedVoid([&] { x::insertLineBreak(node, doc); });
}
extern "C" void POBIERZATRYBUT(const char* name, char* out, std::int32_t size, Node* node) {
  ex::guardedVoid([&] {
    // This case comes before the buffer check, so the warning is given even when out is null or
    // size is 0. The scratch string takes the place of the host's buffer.
    if (!node) {
      std::string unchanged;
      x::getAttribute(arg(name), unchanged, 0, node);  // the warning; out stays as it is
      return;
    }
    // Without at least one byte there is no place even for the terminator, so nothing is written.
    // This check also keeps size - 1 below from going negative before it is used as an unsigned
    // length.
    if (!out || size <= 0) return;
    std::string value;
    x::getAttribute(arg(name), value, 0, node);
    // Cut to the buffer, never inside a character.
    const auto room = static_cast<std::size_t>(size) - 1;
    // n is the number of bytes that fit in whole characters. For "Łódź" (7 bytes, characters
    // ending at 2, 4, 5 and 7) and size 4, room is 3: offset 2 fits, 4 does not, so 2 bytes are
    // copied. With size 8 room is 7, all four fit, and the loop ends when n reaches the length.
    std::size_t n = 0;
    for (std::size_t chars = 1; n < value.size(); ++chars) {
      const std::size_t next = travex::text::byteOffset(value, chars);
      if (next > room) break;
      n = next;
    }
    std::memcpy(out, value.data(), n);
    // n is at most size - 1, so the terminator stays inside the buffer. With an empty value n is 0
    // and the host gets empty text.
    out[n] = '\0';
  });
}
extern "C" const char* FIXCRLF(const char* value) {
  // The input is only read; the corrected text is returned in the thread's buffer, so the host's
  // own string stays as it was.
  return text([&] { return x::fixCrLf(arg(value)); });
}
