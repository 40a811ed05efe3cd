// The host's DOM-style XML parser and serialiser, as the module sees it:
// opaque handles of a document and its nodes. The host implements them
// (host/xml); the module reaches the implementation through
// HostRuntime::xmlDom() and never sees the parser's own types.
//
// Handles: a call that creates or finds a node gives a new handle object
// (a unique_ptr) holding one reference to the node; dropping the handle
// releases it. A node stays valid while any handle of it exists, also after
// its document was reset or loaded again (it then belongs to the old tree).
// A missing node is a null handle, never an error.
//
// Text is UTF-8 in and out. Every call gives a status code: kOk, kFalse
// (nothing there: no such child, sibling or attribute), or a failure code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace travex::dom {

using StatusCode = std::int32_t;
constexpr StatusCode kOk = 0;
constexpr StatusCode kFalse = 1;
// The failures, with the values the host's COM layer gives them.
constexpr StatusCode kFail = static_cast<StatusCode>(0x80004005u);             // E_FAIL
constexpr StatusCode kInvalidArgument = static_cast<StatusCode>(0x80070057u);  // E_INVALIDARG
constexpr StatusCode kNullPointer = static_cast<StatusCode>(0x80004003u);      // E_POINTER
constexpr StatusCode kOutOfMemory = static_cast<StatusCode>(0x8007000Eu);      // E_OUTOFMEMORY
constexpr StatusCode kUnexpected = static_cast<StatusCode>(0x8000FFFFu);       // E_UNEXPECTED
inline bool failed(StatusCode code) { return code < 0; }

// DOM node types by their DOM numbers.
enum class NodeType {
  Other = 0,
  Element = 1,
  Attribute = 2,
  Text = 3,
  CData = 4,
  EntityReference = 5,
  ProcessingInstruction = 7,
  Comment = 8,
  Document = 9,
  DocumentType = 10,
  DocumentFragment = 11,
};

class NamedNodeMap;

class Node {
 public:
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual NodeType type() const = 0;
  // The node name: the qualified tag or attribute name, the target of a
  // processing instruction, "#text", "#cdata-section", "#comment",
  // "#document", "#document-fragment".
  virtual std::string name() const = 0;
  // The node value: the text of a text, CDATA or comment node, the data of
  // a processing instruction, the value of an attribute; nullopt (the
  // parser's null variant) for elements, documents and fragments.
  virtual std::optional<std::string> value() const = 0;
  // The text content of the node and all its descendants.
  virtual std::string text() const = 0;
  // Replaces the node's content by the text, as a text node (never parsed
  // as markup or entity references). Fails, leaving the node as it was
  // and the reason as the document's parse error, on text the XML cannot
  // hold (characters XML 1.0 forbids, invalid UTF-8).
  virtual StatusCode setText(std::string_view text) = 0;
  // The serialised XML of the node and its descendants (the whole document
  // for a document), without an XML declaration.
  virtual StatusCode xml(std::string& out) const = 0;

  virtual bool hasChildNodes() const = 0;
  virtual StatusCode firstChild(std::unique_ptr<Node>& out) const = 0;
  virtual StatusCode lastChild(std::unique_ptr<Node>& out) const = 0;
  virtual StatusCode nextSibling(std::unique_ptr<Node>& out) const = 0;
  virtual StatusCode previousSibling(std::unique_ptr<Node>& out) const = 0;

  // Appends child (of the same document) as the last child of this node,
  // moving it from where it was; a fragment gives its children. out, when
  // given, receives a handle of the appended node.
  virtual StatusCode appendChild(Node& child, std::unique_ptr<Node>* out) = 0;
  // Puts newChild in the place of oldChild (a child of this node); removed
  // receives oldChild.
  virtual StatusCode replaceChild(Node& newChild, Node& oldChild, std::unique_ptr<Node>& removed) = 0;
  virtual StatusCode removeChild(Node& child, std::unique_ptr<Node>& removed) = 0;

  // The attributes of an element (kFalse and null for other nodes).
  virtual StatusCode attributes(std::unique_ptr<NamedNodeMap>& out) const = 0;
  // Attaches an attribute node to this element, replacing an attribute of
  // the same name.
  virtual StatusCode setAttributeNode(Node& attribute) = 0;

 protected:
  Node() = default;
};

class NamedNodeMap {
 public:
  virtual ~NamedNodeMap() = default;
  virtual std::size_t length() const = 0;
  virtual StatusCode item(std::size_t index, std::unique_ptr<Node>& out) const = 0;
  // kFalse and null when there is no attribute of that qualified name.
  virtual StatusCode namedItem(std::string_view name, std::unique_ptr<Node>& out) const = 0;
};

// The last parse error of a document: code 0 when there is none.
struct ParseError {
  StatusCode code = 0;
  std::string reason{};
  long line = 0;
  long column = 0;
};

// A document is a node too (its children are the root element and the
// comments, processing instructions and blank texts around it).
class Document : public Node {
 public:
  // Names must be XML names; a comment must not hold "--" or end in "-";
  // a processing instruction's target must not be "xml" and its data must
  // not hold "?>"; texts must be text XML 1.0 can hold. Anything else
  // fails with a null handle.
  virtual StatusCode createElement(std::string_view name, std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createTextNode(std::string_view text, std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createCDataSection(std::string_view text, std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createComment(std::string_view text, std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createAttribute(std::string_view name, std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createProcessingInstruction(std::string_view target, std::string_view data,
                                                 std::unique_ptr<Node>& out) = 0;
  virtual StatusCode createDocumentFragment(std::unique_ptr<Node>& out) = 0;

  // Replaces the content by the parsed text. The text is already decoded
  // (UTF-8, whatever encoding its declaration names). Blank text between
  // elements is dropped; no network, no external entity or DTD is loaded;
  // a document with entity declarations, nesting deeper than the parser's
  // limit or larger than maxInputBytes() is refused. A failure leaves an
  // empty document and the reason as parseError().
  virtual StatusCode loadXml(std::string_view text) = 0;
  // The same for a file, decoded by its own declaration (UTF-8 without one).
  virtual StatusCode load(const std::string& path) = 0;
  // An empty document.
  virtual StatusCode reset() = 0;
  virtual ParseError parseError() const = 0;
  virtual void setMaxInputBytes(std::size_t bytes) = 0;
  virtual std::size_t maxInputBytes() const = 0;
};

// The parser itself: makes documents and describes status codes.
class DomImplementation {
 public:
  virtual ~DomImplementation() = default;
  virtual std::unique_ptr<Document> createDocument() = 0;
  // The description of a status code; empty when there is none.
  virtual std::string describeStatus(StatusCode code) = 0;
};

}  // namespace travex::dom
