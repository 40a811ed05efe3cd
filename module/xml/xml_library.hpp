// The XML helper library: thin, null-safe procedures over the host's DOM
// (module/frame/xml_dom.hpp), exported under the host's names
// (module/exports/xml_exports.cpp) and used by the module's XML exports and
// imports. None throws; a missing node is a null handle.
//
// Layout of every document the insertion procedures build: each element
// they add is preceded, inside its parent, by a text node "\r\n"; a section
// is closed by insertLineBreak (WSTAWENTER), which appends one more.
// Nothing is indented.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "module/frame/status.hpp"
#include "module/frame/xml_dom.hpp"

namespace travex::xml {

using NodePtr = std::unique_ptr<dom::Node>;

// A new empty document of the host's parser; null when the host has none.
std::unique_ptr<dom::Document> newDocument();

// XMLCREATEELEMENT ... XMLCREATEDOCUMENTFRAGMENT: the new node, or null.
NodePtr createElement(std::string_view name, dom::Document* doc);
NodePtr createTextNode(std::string_view text, dom::Document* doc);
NodePtr createCDataSection(std::string_view text, dom::Document* doc);
NodePtr createComment(std::string_view text, dom::Document* doc);
NodePtr createAttribute(std::string_view name, dom::Document* doc);
NodePtr createProcessingInstruction(std::string_view target, std::string_view data, dom::Document* doc);
NodePtr createDocumentFragment(dom::Document* doc);

// XMLAPPENDCHILDNODE: the appended node, or null.
NodePtr appendChildNode(dom::Node* child, dom::Node* parent);
// XMLAPPENDCHILDTEXTNODE: the new text node, or null.
NodePtr appendChildTextNode(std::string_view text, dom::Document* doc, dom::Node* parent);
// XMLREPLACECHILDNODE, XMLREMOVECHILDNODE: the removed child; a failure of
// the parser shows the COM error report and gives null.
NodePtr replaceChildNode(dom::Node* newChild, dom::Node* oldChild, dom::Node* parent);
NodePtr removeChildNode(dom::Node* child, dom::Node* parent);

// XMLGETFIRSTCHILD, XMLGETLASTCHILD, XMLGETNEXTSIBLING, XMLGETPREVIOUSSIBLING.
NodePtr firstChild(const dom::Node* node);
NodePtr lastChild(const dom::Node* node);
NodePtr nextSibling(const dom::Node* node);
NodePtr previousSibling(const dom::Node* node);
// XMLGETATTRIBUTES: the attribute map of an element, or null.
std::unique_ptr<dom::NamedNodeMap> attributes(const dom::Node* node);

// XMLGETNODENAME (the qualified name), XMLGETNODEVALUE (empty when the
// value is no text), XMLGETNODETEXT; empty for a null handle.
std::string nodeName(const dom::Node* node);
std::string nodeValue(const dom::Node* node);
std::string nodeText(const dom::Node* node);
// XMLGETXMLSTRING: the serialised node (the whole document for a
// document). Over documentTextLimit() characters it warns "Za duży dokument
// do wysłania w formacie XML!" and fails: the caller writes no file.
Result<std::string> xmlString(const dom::Node* node);

// XMLFINDNODEBYNAME: the first direct child whose name equals name with
// its trailing blanks removed (exact, case-sensitive), or null.
NodePtr findNodeByName(const dom::Node* node, std::string_view name);

// POBIERZATRYBUT: out becomes the value of the node's attribute of that
// name (empty when it has none), cut to capacity characters (0: no limit).
// A null node warns and leaves out unchanged.
void getAttribute(std::string_view name, std::string& out, std::size_t capacity, const dom::Node* node);

// SHOWXMLERROR: shows the reason of the document's last parse error in a
// message box; returns its code (0: none).
dom::StatusCode showXmlError(const dom::Document* doc);
// The COM error report of a failed parser call: the description of the
// code, else "Error unknown: hr = " and the code, in a box "COM Error".
void showComError(dom::StatusCode code);

// WSTAWSEKCJELISC: a leaf `name` holding `value` under parent, preceded by
// "\r\n"; only when name and value are both non-empty or force is set (a
// forced empty value gives an empty element). A value the parser rejects
// shows the parse error and leaves the element out.
void insertLeaf(std::string_view name, std::string_view value, dom::Node* parent, dom::Document* doc,
                bool force);
// WSTAWSEKCJELISCCDATA: the same with the value, cut to its first
// kCDataChars characters, in a CDATA section.
constexpr std::size_t kCDataChars = 1000;
void insertCDataLeaf(std::string_view name, std::string_view value, dom::Node* parent, dom::Document* doc,
                     bool force);
// WSTAWSEKCJENIELISC: a section element under parent, preceded by "\r\n",
// when name is non-empty or force is set; returned for the caller to fill.
NodePtr insertSection(std::string_view name, dom::Node* parent, dom::Document* doc, bool force);
// WSTAWENTER: appends a "\r\n" text node to node.
void insertLineBreak(dom::Node* node, dom::Document* doc);
// WSTAWATRYBUT: sets attribute `name` of element to value (replacing one of
// the same name) when both are non-empty or force is set.
void insertAttribute(std::string_view name, std::string_view value, dom::Node* element, dom::Document* doc,
                     bool force);

}  // namespace travex::xml
