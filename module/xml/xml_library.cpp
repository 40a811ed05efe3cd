/*
 * Wraps the host's XML parser in free functions that accept null handles and turn failed parser
 * calls into null, empty or skipped results. Nodes come from a document through the create
 * functions and enter the tree through the append and insert functions. The insert functions build
 * on the create functions and put a line break in front of what they add. Failures are silent, or
 * shown through the host as a warning or message box. No state is kept here; the caller owns each
 * returned handle, and the document must come first because nodes are made from it.
 */
#include "module/xml/xml_library.hpp"

#include <string>
#include <utility>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_text.hpp"

namespace travex::xml {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Without an attached host the text is dropped. The void result lets the insertion procedures warn
// and leave in one statement, as in "return warn(...)".
void warn(std::string_view text) {
  if (hostAttached()) hostRuntime().warning(text);
}

// The node a parser call gave, or null when the call failed. Takes the
// call so that the handle is read after the call has filled it.
template <typename Call>
NodePtr orNull(Call&& call) {
  // The parser fills n by reference, but the status decides: whatever a failed call may have left
  // in n is released here.
  NodePtr n;
  if (dom::failed(call(n))) return nullptr;
  return n;
}

// Appends a "\r\n" text node to parent.
void appendLineBreak(dom::Document& doc, dom::Node& parent) {
  // The break is layout only, so failing to make one is not reported and the insertion carries on
  // without it.
  NodePtr lineBreak;
  if (dom::failed(doc.createTextNode(kLineBreak, lineBreak)) || !lineBreak) return;
  (void)parent.appendChild(*lineBreak, nullptr);  // a parent that takes no children gets none
}

}  // namespace

std::unique_ptr<dom::Document> newDocument() {
  if (!hostAttached()) return nullptr;
  // Both a detached host and a host without a parser end as null, so callers need a single check.
  dom::DomImplementation* dom = hostRuntime().xmlDom();
  return dom ? dom->createDocument() : nullptr;
}

// The create functions down to createDocumentFragment share this shape: a null document gives null
// before the parser is touched, and a failed call gives null through orNull. The new node belongs
// to no parent until it is appended.
NodePtr createElement(std::string_view name, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createElement(name, n); });
}

NodePtr createTextNode(std::string_view text, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createTextNode(text, n); });
}

NodePtr createCDataSection(std::string_view text, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createCDataSection(text, n); });
}

NodePtr createComment(std::string_view text, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createComment(text, n); });
}

NodePtr createAttribute(std::string_view name, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createAttribute(name, n); });
}

NodePtr createProcessingInstruction(std::string_view target, std::string_view data, dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createProcessingInstruction(target, data, n); });
}

NodePtr createDocumentFragment(dom::Document* doc) {
  if (!doc) return nullptr;
  return orNull([&](NodePtr& n) { return doc->createDocumentFragment(n); });
}

// The parser hands back its own handle to the appended node, and that is returned rather than
// child. Under DOM rules a child that already sits elsewhere in the tree is moved, not copied.
NodePtr appendChildNode(dom::Node* child, dom::Node* parent) {
  if (!child || !parent) return nullptr;
  return orNull([&](NodePtr& n) { return parent->appendChild(*child, &n); });
}

NodePtr appendChildTextNode(std::string_view text, dom::Document* doc, dom::Node* parent) {
  // The text node is made before parent is checked. With a null parent it is simply released again
  // when t goes out of scope.
  NodePtr t = createTextNode(text, doc);
  if (!t) return nullptr;
  return appendChildNode(t.get(), parent);
}

// Null arguments give null without a message; a refusal by the parser gives null after the error
// box. The caller therefore cannot tell the two apart from the result alone.
NodePtr replaceChildNode(dom::Node* newChild, dom::Node* oldChild, dom::Node* parent) {
  if (!newChild || !oldChild || !parent) return nullptr;
  NodePtr removed;
  const dom::StatusCode st = parent->replaceChild(*newChild, *oldChild, removed);
  if (dom::failed(st)) {
    showComError(st);
    return nullptr;
  }
  return removed;
}

NodePtr removeChildNode(dom::Node* child, dom::Node* parent) {
  if (!child || !parent) return nullptr;
  NodePtr removed;
  // The handle of the removed child goes to the caller, who can append it elsewhere or let it go.
  const dom::StatusCode st = parent->removeChild(*child, removed);
  if (dom::failed(st)) {
    showComError(st);
    return nullptr;
  }
  return removed;
}

// A childless node and a null node both end as null, which lets loops such as the one in
// findNodeByName start without a check of their own.
NodePtr firstChild(const dom::Node* node) {
  if (!node) return nullptr;
  return orNull([&](NodePtr& n) { return node->firstChild(n); });
}

NodePtr lastChild(const dom::Node* node) {
  if (!node) return nullptr;
  return orNull([&](NodePtr& n) { return node->lastChild(n); });
}

NodePtr nextSibling(const dom::Node* node) {
  if (!node) return nullptr;
  return orNull([&](NodePtr& n) { return node->nextSibling(n); });
}

NodePtr previousSibling(const dom::Node* node) {
  if (!node) return nullptr;
  return orNull([&](NodePtr& n) { return node->previousSibling(n); });
}

// Repeats the steps of orNull by hand, because that helper works on node handles and this call
// fills a map.
std::unique_ptr<dom::NamedNodeMap> attributes(const dom::Node* node) {
  if (!node) return nullptr;
  std::unique_ptr<dom::NamedNodeMap> map;
  if (dom::failed(node->attributes(map))) return nullptr;
  return map;
}

std::string nodeName(const dom::Node* node) { return node ? node->name() : std::string(); }

std::string nodeValue(const dom::Node* node) {
  if (!node) return {};
  return node->value().value_or(std::string());
}

std::string nodeText(const dom::Node* node) { return node ? node->text() : std::string(); }

// A null node or a failed serialisation counts as success with an empty string; only a text over
// the limit is an error. A text of exactly the limit still passes.
Result<std::string> xmlString(const dom::Node* node) {
  std::string out;
  if (!node || dom::failed(node->xml(out))) return std::string();
  if (text::length(out) > documentTextLimit()) return documentTooLarge();
  return out;
}

NodePtr findNodeByName(const dom::Node* node, std::string_view name) {
  const std::string wanted = text::trimEnd(name);
  // The next sibling is fetched while the current handle is still held; the assignment releases
  // the old one afterwards. Only direct children are visited, so a match deeper in the tree is not
  // found.
  for (NodePtr child = firstChild(node); child; child = nextSibling(child.get())) {
    if (child->name() == wanted) return child;
  }
  return nullptr;
}

void getAttribute(std::string_view name, std::string& out, std::size_t capacity, const dom::Node* node) {
  if (!node) {
    warn("Brak obiektu xmlElement w procedurze PobierzAtrybut!");
    return;
  }
  // Cleared before the lookup, so that each later return leaves an empty value instead of the
  // caller's previous one.
  out.clear();
  std::unique_ptr<dom::NamedNodeMap> map = attributes(node);
  if (!map) return;
  NodePtr attribute;
  // Compared with kOk rather than tested with failed(), so a status that is no failure but not kOk
  // either also counts as "no such attribute".
  if (map->namedItem(name, attribute) != dom::kOk || !attribute) return;
  out = nodeValue(attribute.get());
  // With capacity 3 the value "ABCDE" becomes "ABC"; with 0 it stays whole.
  if (capacity > 0) out = text::left(out, capacity);
}

dom::StatusCode showXmlError(const dom::Document* doc) {
  if (!doc) return dom::kNullPointer;
  const dom::ParseError error = doc->parseError();
  // The box appears whenever a host is attached, even for code 0. The code is returned either way.
  if (hostAttached()) (void)hostRuntime().messageBox("", error.reason, "&OK");
  return error.code;
}

void showComError(dom::StatusCode code) {
  if (!hostAttached()) return;
  std::string description;
  if (dom::DomImplementation* dom = hostRuntime().xmlDom())
    description = text::left(dom->describeStatus(code), 1024);
  // An empty description, whether from the parser or because there is none, falls back to the
  // decimal code so that the box is never blank.
  if (description.empty()) description = "Error unknown: hr = " + std::to_string(code);
  (void)hostRuntime().messageBox("COM Error", description, "&OK");
}

void insertLeaf(std::string_view name, std::string_view value, dom::Node* parent, dom::Document* doc,
                bool force) {
  if (!doc) return warn("Brak obiektu xmlDOC w funkcji WstawSekcjeLisc!");
  if (!parent) return warn("Brak obiektu xmlNodeDest w funkcji WstawSekcjeLisc!");
  // Name "A" with an empty value adds nothing, not even a line break, unless force is set.
  if (!((!name.empty() && !value.empty()) || force)) return;
  NodePtr element = createElement(name, doc);
  if (!element) return;
  // Added only once the element exists, so a name the parser refuses leaves no break behind. A
  // value refused below does leave this break in parent.
  appendLineBreak(*doc, *parent);
  // A forced empty value skips setText, and the element goes in without content.
  if (!value.empty() && dom::failed(element->setText(value))) {
    (void)showXmlError(doc);
    return;
  }
  (void)parent->appendChild(*element, nullptr);  // a refused append leaves the element out
}

void insertCDataLeaf(std::string_view name, std::string_view value, dom::Node* parent, dom::Document* doc,
                     bool force) {
  if (!doc) return warn("Brak obiektu xmlDOC w funkcji WstawSekcjeLiscCDATA!");
  if (!parent) return warn("Brak obiektu xmlNodeDest w funkcji WstawSekcjeLiscCDATA!\r\n");
  if (!((!name.empty() && !value.empty()) || force)) return;
  NodePtr element = createElement(name, doc);
  if (!element) return;
  // The section is made before anything is appended, so that a value the
  // parser rejects leaves the element out as a plain leaf does.
  NodePtr cdata = createCDataSection(text::left(value, kCDataChars), doc);
  appendLineBreak(*doc, *parent);
  if (!cdata) {
    (void)showXmlError(doc);
    return;
  }
  // The element enters the tree first and receives its section afterwards. If parent refuses it,
  // both handles are simply released.
  if (dom::failed(parent->appendChild(*element, nullptr))) return;
  (void)element->appendChild(*cdata, nullptr);  // an element always takes a CDATA section
}

NodePtr insertSection(std::string_view name, dom::Node* parent, dom::Document* doc, bool force) {
  if (!doc) {
    warn("Brak obiektu xmlDOC w funkcji WstawSekcjeNieLisc!");
    return nullptr;
  }
  if (!parent) {
    warn("Brak obiektu xmlNodeDest w funkcji WstawSekcjeNieLisc!");
    return nullptr;
  }
  // Unlike the leaves, a section needs only a name, since its content is added later through the
  // returned handle.
  if (name.empty() && !force) return nullptr;
  NodePtr element = createElement(name, doc);
  if (!element) return nullptr;
  appendLineBreak(*doc, *parent);
  return appendChildNode(element.get(), parent);
}

// Called on a section after its last child, this puts the closing tag on its own line: section S
// with leaf A holding 1 becomes "\r\n<S>\r\n<A>1</A>\r\n</S>".
void insertLineBreak(dom::Node* node, dom::Document* doc) {
  if (!node || !doc) return;
  appendLineBreak(*doc, *node);
}

void insertAttribute(std::string_view name, std::string_view value, dom::Node* element, dom::Document* doc,
                     bool force) {
  if (!doc) return warn("Brak obiektu xmlDOC w procedurze WstawAtrybut!");
  if (!element) return warn("Brak obiektu xmlElement w procedurze WstawAtrybut!");
  if (!((!name.empty() && !value.empty()) || force)) return;
  NodePtr attribute = createAttribute(name, doc);
  if (!attribute) return;
  // The value is set before the attribute is attached, so a refused value leaves the element's
  // existing attribute untouched.
  if (dom::failed(attribute->setText(value))) {
    (void)showXmlError(doc);
    return;
  }
  (void)element->setAttributeNode(*attribute);  // only an element takes attributes
}

}  // namespace travex::xml
