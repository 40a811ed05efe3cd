/*
 * Builds a DOM over libxml2 trees: parsing fills an xmlDoc, and small handle objects navigate and
 * edit it in place. A Tree owns the xmlDoc together with the nodes detached from it, and handles
 * share that Tree by shared_ptr, so loading or resetting a document swaps in a new Tree while
 * older handles keep theirs. Edits check their arguments first, then relink libxml2's pointers by
 * hand and move nodes in or out of the Tree's loose set. Nodes of different Trees are never mixed.
 * Parse errors and refused text land in one error object per document, which its successive Trees
 * share.
 */
#include "host/xml/libxml_dom.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "host/xml/xml_writer.hpp"

namespace travex::host {
namespace {

using dom::StatusCode;

// Parse error codes of our own, above libxml2's numbers.
constexpr StatusCode kDoctypeRefused = 10001;
constexpr StatusCode kInputTooLarge = 10002;
// Set by refuseText, for setText and for the create methods that take text.
constexpr StatusCode kTextRefused = 10003;
constexpr StatusCode kFileUnreadable = 10004;

// The pointer lives no longer than s. Callers may pass a temporary because it lasts to the end of
// the full expression, which covers the libxml2 call.
const xmlChar* xc(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string str(const xmlChar* s) {
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}
// Takes over a string that libxml2 allocated: copies it and releases it with xmlFree. Null gives
// an empty string.
std::string owned(xmlChar* s) {
  std::string out = str(s);
  xmlFree(s);
  return out;
}

// One tree of a document: the libxml2 document and the nodes made for it
// that stand in no tree (made and not yet attached, or removed). Those are
// freed with the tree, before the document whose dictionary their names
// may come from.
struct Tree {
  // Null when xmlNewDoc failed; the destructor allows for that and reset() reports it.
  xmlDocPtr doc = nullptr;
  // Holds just the tops of detached subtrees. A node linked under a parent must not be here, or
  // the destructor would free it twice: once by itself and once with its parent.
  std::unordered_set<xmlNodePtr> loose;
  // The parse error of the document object, shared by all its trees.
  std::shared_ptr<dom::ParseError> error;

  Tree(xmlDocPtr d, std::shared_ptr<dom::ParseError> e) : doc(d), error(std::move(e)) {}
  ~Tree() {
    for (xmlNodePtr n : loose) xmlFreeNode(n);
    if (doc) xmlFreeDoc(doc);
  }
  // A copy would free the same nodes and document a second time.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // Detaches n from wherever it stands and gives up separate ownership. The caller must link it
  // into the tree right away, or nothing frees it.
  void take(xmlNodePtr n) {
    xmlUnlinkNode(n);
    loose.erase(n);
  }
  // Detaches n but keeps it alive until the tree goes, since handles may still point to it.
  void drop(xmlNodePtr n) {
    xmlUnlinkNode(n);
    loose.insert(n);
  }
};
using TreePtr = std::shared_ptr<Tree>;

// What every node object of this implementation is besides its interface.
class Native {
 public:
  virtual ~Native() = default;
  virtual const TreePtr& tree() const = 0;
  virtual xmlNodePtr raw() const = 0;
};

// Casts sideways from the public interface to Native. Gives null for a node of another DOM
// implementation, which callers answer with kInvalidArgument.
const Native* native(const dom::Node& n) { return dynamic_cast<const Native*>(&n); }

// Attributes and entity references are left out although libxml2 gives them child pointers too: an
// attribute's value is a text child, and an entity reference points at its declaration.
bool holdsChildren(xmlElementType t) {
  return t == XML_ELEMENT_NODE || t == XML_DOCUMENT_NODE || t == XML_DOCUMENT_FRAG_NODE;
}

// The parser splits a:b into a namespace prefix and the name b, while createElement("a:b") keeps
// the whole as the name with no namespace. Both come out here as "a:b".
std::string qualifiedName(const xmlNode* n) {
  std::string out;
  if (n->ns && n->ns->prefix) out = str(n->ns->prefix) + ":";
  return out + str(n->name);
}

// Null and empty content count as blank.
bool isBlank(const xmlChar* s) {
  for (; s && *s; ++s) {
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  }
  return true;
}

// Links by hand because xmlAddChild may merge a text node into its neighbour and free it, which
// would break handles to it. n must be unlinked already and belong to the same document, as its
// doc pointer is not touched. Casting an xmlDoc to parent works because both structs begin with
// the same link fields.
void linkLast(xmlNodePtr parent, xmlNodePtr n) {
  n->parent = parent;
  n->next = nullptr;
  n->prev = parent->last;
  if (parent->last) {
    parent->last->next = n;
  } else {
    parent->children = n;
  }
  parent->last = n;
}

// Inserts n as the sibling just before `before`, which must have a parent. Done by hand for the
// same reason as linkLast; parent->last stays right because n never becomes the last child.
void linkBefore(xmlNodePtr before, xmlNodePtr n) {
  xmlNodePtr parent = before->parent;
  n->parent = parent;
  n->next = before;
  n->prev = before->prev;
  if (before->prev) {
    before->prev->next = n;
  } else {
    parent->children = n;
  }
  before->prev = n;
}

// Whether n may become a child of the document in place of `replacing`
// (null when appended): one root element, blank text, comments and
// processing instructions, so that the document stays well-formed.
bool fitsDocument(xmlDocPtr doc, xmlNodePtr n, xmlNodePtr replacing) {
  // Judges one candidate and counts it if it is an element. CDATA and entity references fall to
  // the default and are refused at document level.
  auto one = [&](xmlNodePtr c, int& elements) {
    switch (c->type) {
      case XML_ELEMENT_NODE:
        return ++elements <= 1;
      case XML_TEXT_NODE:
        return isBlank(c->content);
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        return true;
      default:
        return false;
    }
  };
  int elements = 0;
  // Counts the root elements that will remain: the replaced node goes away, and n itself may just
  // be moving. With root R present, appending E counts 1, then 2, and is refused; replacing R by E
  // counts 0, then 1, and fits.
  for (xmlNodePtr c = doc->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && c != replacing && c != n) ++elements;
  }
  // A fragment is judged by its children, as they are what gets inserted. An empty fragment fits.
  if (n->type != XML_DOCUMENT_FRAG_NODE) return one(n, elements);
  for (xmlNodePtr c = n->children; c; c = c->next) {
    if (!one(c, elements)) return false;
  }
  return true;
}

// Checks n (of the same tree) for insertion under parent.
StatusCode insertable(xmlNodePtr parent, xmlNodePtr n, xmlNodePtr replacing) {
  // A parent that cannot hold children gives kFail, whereas an unsuitable child gives
  // kInvalidArgument.
  if (!holdsChildren(parent->type)) return dom::kFail;
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE:
      return dom::kInvalidArgument;
    default:
      break;
  }
  // Climbs from parent itself to the top, so appending a node to itself is caught as well as
  // appending it to a descendant. Such a link would make a cycle that no tree walk could leave.
  for (xmlNodePtr p = parent; p; p = p->parent) {
    if (p == n) return dom::kInvalidArgument;  // n would hold itself
  }
  if (parent->type == XML_DOCUMENT_NODE && !fitsDocument(reinterpret_cast<xmlDocPtr>(parent), n, replacing))
    return dom::kFail;
  return dom::kOk;
}

// Declared early because NodeMap and NodeOps create handles before LibxmlNode is defined.
std::unique_ptr<dom::Node> wrap(const TreePtr& tree, xmlNodePtr n);

// A text the XML cannot hold is a parse error of its document, as the
// parser would report it on reading the file.
void refuseText(dom::ParseError& error) {
  error = dom::ParseError{kTextRefused,
                          "The text holds a character that XML does not allow, or is not UTF-8.", 0, 0};
}

// A live view of an element's attributes: each call walks the current list, so later changes show
// up and an index may come to mean another attribute. Sharing the tree keeps the element in
// memory.
class NodeMap : public dom::NamedNodeMap {
 public:
  NodeMap(TreePtr tree, xmlNodePtr element) : tree_(std::move(tree)), element_(element) {}
  std::size_t length() const override {
    std::size_t n = 0;
    for (xmlAttrPtr a = element_->properties; a; a = a->next) ++n;
    return n;
  }
  StatusCode item(std::size_t index, std::unique_ptr<dom::Node>& out) const override {
    out.reset();
    // Counts index down along the list: index 2 reaches 0 at the third attribute. An index past
    // the end runs out of the list and gives kFalse with out empty.
    for (xmlAttrPtr a = element_->properties; a; a = a->next, --index) {
      if (index == 0) {
        out = wrap(tree_, reinterpret_cast<xmlNodePtr>(a));
        return dom::kOk;
      }
    }
    return dom::kFalse;
  }
  StatusCode namedItem(std::string_view name, std::unique_ptr<dom::Node>& out) const override {
    out.reset();
    for (xmlAttrPtr a = element_->properties; a; a = a->next) {
      if (qualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name) {
        out = wrap(tree_, reinterpret_cast<xmlNodePtr>(a));
        return dom::kOk;
      }
    }
    return dom::kFalse;
  }

 private:
  TreePtr tree_;
  xmlNodePtr element_;
};

// The node operations, shared by nodes and documents.
template <typename Base>
class NodeOps : public Base, public Native {
 public:
  dom::NodeType type() const override {
    switch (raw()->type) {
      case XML_ELEMENT_NODE:
        return dom::NodeType::Element;
      case XML_ATTRIBUTE_NODE:
        return dom::NodeType::Attribute;
      case XML_TEXT_NODE:
        return dom::NodeType::Text;
      case XML_CDATA_SECTION_NODE:
        return dom::NodeType::CData;
      case XML_ENTITY_REF_NODE:
        return dom::NodeType::EntityReference;
      case XML_PI_NODE:
        return dom::NodeType::ProcessingInstruction;
      case XML_COMMENT_NODE:
        return dom::NodeType::Comment;
      case XML_DOCUMENT_NODE:
        return dom::NodeType::Document;
      case XML_DTD_NODE:
      case XML_DOCUMENT_TYPE_NODE:
        return dom::NodeType::DocumentType;
      case XML_DOCUMENT_FRAG_NODE:
        return dom::NodeType::DocumentFragment;
      default:
        return dom::NodeType::Other;
    }
  }

  std::string name() const override {
    xmlNode* const n = raw();
    switch (n->type) {
      case XML_TEXT_NODE:
        return "#text";
      case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
      case XML_COMMENT_NODE:
        return "#comment";
      case XML_DOCUMENT_NODE:
        return "#document";
      case XML_DOCUMENT_FRAG_NODE:
        return "#document-fragment";
      case XML_ELEMENT_NODE:
      case XML_ATTRIBUTE_NODE:
        return qualifiedName(n);
      default:
        return str(n->name);
    }
  }

  // Nodes without a value of their own, such as elements and documents, give nullopt; an empty
  // text node gives an empty string instead.
  std::optional<std::string> value() const override {
    xmlNode* const n = raw();
    switch (n->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        return str(n->content);
      case XML_ATTRIBUTE_NODE:
        return owned(xmlNodeGetContent(n));
      default:
        return std::nullopt;
    }
  }

  std::string text() const override { return owned(xmlNodeGetContent(raw())); }

  StatusCode setText(std::string_view text) override {
    xmlNode* const n = raw();
    Tree& t = *tree();
    // Checked before anything is touched, so refused text leaves the node as it was and is
    // recorded in the document's parse error.
    if (!isXmlText(text)) {
      refuseText(*t.error);
      return dom::kFail;
    }
    const std::string s(text);
    const int len = static_cast<int>(s.size());
    switch (n->type) {
      case XML_ELEMENT_NODE:
      case XML_DOCUMENT_FRAG_NODE: {
        xmlNodePtr fresh = nullptr;
        // The new text node is made before the old children go, so running out of memory changes
        // nothing. xmlNewDocTextLen stores the text literally, where setting an element's content
        // through xmlNodeSetContentLen would read "&amp;" as a reference. Empty text leaves the
        // node without children.
        if (!s.empty() && !(fresh = xmlNewDocTextLen(t.doc, xc(s), len))) return dom::kOutOfMemory;
        while (n->children) t.drop(n->children);
        if (fresh) linkLast(n, fresh);
        return dom::kOk;
      }
      case XML_ATTRIBUTE_NODE: {
        xmlNodePtr fresh = nullptr;
        if (!s.empty() && !(fresh = xmlNewDocTextLen(t.doc, xc(s), len))) return dom::kOutOfMemory;
        // These children can be freed at once rather than dropped: firstChild and lastChild give
        // nothing for an attribute, so no handle can point to them.
        xmlFreeNodeList(n->children);
        n->children = n->last = nullptr;
        if (fresh) linkLast(n, fresh);
        return dom::kOk;
      }
      case XML_COMMENT_NODE:
        // XML forbids "--" inside a comment, and a final "-" would run into the closing mark: "a-"
        // would be written as <!--a--->.
        if (s.find("--") != std::string::npos || (!s.empty() && s.back() == '-'))
          return dom::kInvalidArgument;
        xmlNodeSetContentLen(n, xc(s), len);
        return dom::kOk;
      case XML_PI_NODE:
        // "?>" would end the instruction early and turn the rest into document content.
        if (s.find("?>") != std::string::npos) return dom::kInvalidArgument;
        xmlNodeSetContentLen(n, xc(s), len);
        return dom::kOk;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        xmlNodeSetContentLen(n, xc(s), len);
        return dom::kOk;
      default:
        return dom::kFail;
    }
  }

  StatusCode xml(std::string& out) const override {
    out.clear();
    writeXml(raw(), out);
    return dom::kOk;
  }

  bool hasChildNodes() const override { return holdsChildren(raw()->type) && raw()->children != nullptr; }

  // kFalse with out empty means there is no such node; it is an answer, not a failure.
  StatusCode firstChild(std::unique_ptr<dom::Node>& out) const override {
    return related(holdsChildren(raw()->type) ? raw()->children : nullptr, out);
  }
  StatusCode lastChild(std::unique_ptr<dom::Node>& out) const override {
    return related(holdsChildren(raw()->type) ? raw()->last : nullptr, out);
  }
  StatusCode nextSibling(std::unique_ptr<dom::Node>& out) const override {
    return related(sibling() ? raw()->next : nullptr, out);
  }
  StatusCode previousSibling(std::unique_ptr<dom::Node>& out) const override {
    return related(sibling() ? raw()->prev : nullptr, out);
  }

  StatusCode appendChild(dom::Node& child, std::unique_ptr<dom::Node>* out) override {
    if (out) out->reset();
    const Native* c = native(child);
    // Nodes of another document, or of this document before it was reloaded, belong to a different
    // tree. Linking them here would put them under two owners.
    if (!c || c->tree() != tree()) return dom::kInvalidArgument;
    xmlNode* const self = raw();
    xmlNode* const n = c->raw();
    if (StatusCode st = insertable(self, n, nullptr); st != dom::kOk) return st;
    Tree& t = *tree();
    if (n->type == XML_DOCUMENT_FRAG_NODE) {
      // Moves the children in order. They are not in the loose set, since the fragment owns them,
      // so unlinking is enough. The emptied fragment stays loose, can be filled again, and is what
      // out receives.
      while (xmlNodePtr first = n->children) {
        xmlUnlinkNode(first);
        linkLast(self, first);
      }
    } else {
      // n may already stand elsewhere in this tree, even under the same parent; appending then
      // moves it to the end.
      t.take(n);
      linkLast(self, n);
    }
    if (out) *out = wrap(tree(), n);
    return dom::kOk;
  }

  StatusCode replaceChild(dom::Node& newChild, dom::Node& oldChild,
                          std::unique_ptr<dom::Node>& removed) override {
    removed.reset();
    const Native* nc = native(newChild);
    const Native* oc = native(oldChild);
    if (!nc || !oc || nc->tree() != tree() || oc->tree() != tree()) return dom::kInvalidArgument;
    xmlNode* const self = raw();
    xmlNode* const n = nc->raw();
    xmlNode* const old = oc->raw();
    // An attribute's parent is its element, so the parent test alone would let attributes through
    // as children.
    if (old->parent != self || old->type == XML_ATTRIBUTE_NODE) return dom::kInvalidArgument;
    // Replacing a node by itself changes nothing and still succeeds.
    if (n != old) {
      if (StatusCode st = insertable(self, n, old); st != dom::kOk) return st;
      Tree& t = *tree();
      if (n->type == XML_DOCUMENT_FRAG_NODE) {
        // Inserting each child before old keeps their order: a fragment of a, b gives a, b, old.
        // Old is the anchor, so it is dropped only after the loop; an empty fragment simply
        // removes it.
        while (xmlNodePtr first = n->children) {
          xmlUnlinkNode(first);
          linkBefore(old, first);
        }
      } else {
        t.take(n);
        linkBefore(old, n);
      }
      t.drop(old);
    }
    removed = wrap(tree(), old);
    return dom::kOk;
  }

  StatusCode removeChild(dom::Node& child, std::unique_ptr<dom::Node>& removed) override {
    removed.reset();
    const Native* c = native(child);
    if (!c || c->tree() != tree()) return dom::kInvalidArgument;
    xmlNode* const n = c->raw();
    if (n->parent != raw() || n->type == XML_ATTRIBUTE_NODE) return dom::kInvalidArgument;
    // The removed node becomes loose, so the handle given back can be read or inserted again.
    tree()->drop(n);
    removed = wrap(tree(), n);
    return dom::kOk;
  }

  StatusCode attributes(std::unique_ptr<dom::NamedNodeMap>& out) const override {
    out.reset();
    if (raw()->type != XML_ELEMENT_NODE) return dom::kFalse;
    out = std::make_unique<NodeMap>(tree(), raw());
    return dom::kOk;
  }

  StatusCode setAttributeNode(dom::Node& attribute) override {
    const Native* a = native(attribute);
    xmlNode* const self = raw();
    if (!a || a->tree() != tree() || self->type != XML_ELEMENT_NODE) return dom::kInvalidArgument;
    xmlNode* const n = a->raw();
    if (n->type != XML_ATTRIBUTE_NODE) return dom::kInvalidArgument;
    // Setting an attribute the element already has is a no-op; without this the loop below would
    // drop the attribute as its own namesake.
    if (n->parent == self) return dom::kOk;
    if (n->parent) return dom::kFail;  // attached to another element
    Tree& t = *tree();
    const std::string name = qualifiedName(n);
    // Drops attributes with the same qualified name, as an element may hold a name just once. They
    // go to the loose set, so handles to them stay valid. The next pointer is read first because
    // unlinking clears it.
    for (xmlAttrPtr p = self->properties; p;) {
      xmlAttrPtr next = p->next;
      if (qualifiedName(reinterpret_cast<xmlNodePtr>(p)) == name) t.drop(reinterpret_cast<xmlNodePtr>(p));
      p = next;
    }
    t.loose.erase(n);
    auto* attr = reinterpret_cast<xmlAttrPtr>(n);
    // The end is looked up after the drops, since they may have removed the last attribute.
    // Elements keep no pointer to the end of this list.
    xmlAttrPtr last = self->properties;
    while (last && last->next) last = last->next;
    attr->parent = self;
    attr->next = nullptr;
    attr->prev = last;
    if (last) {
      last->next = attr;
    } else {
      self->properties = attr;
    }
    return dom::kOk;
  }

 private:
  // An attribute's next and prev lead to other attributes, which the DOM does not treat as
  // siblings.
  bool sibling() const {
    const xmlElementType t = raw()->type;
    return t != XML_ATTRIBUTE_NODE && t != XML_DOCUMENT_NODE;
  }
  StatusCode related(xmlNodePtr n, std::unique_ptr<dom::Node>& out) const {
    out.reset();
    if (!n) return dom::kFalse;
    out = wrap(tree(), n);
    return dom::kOk;
  }
};

// A handle is just a shared tree and a raw pointer. Several handles may stand for the same node,
// so compare raw() rather than handle addresses.
class LibxmlNode final : public NodeOps<dom::Node> {
 public:
  LibxmlNode(TreePtr tree, xmlNodePtr node) : tree_(std::move(tree)), node_(node) {}
  const TreePtr& tree() const override { return tree_; }
  xmlNodePtr raw() const override { return node_; }

 private:
  TreePtr tree_;
  xmlNodePtr node_;
};

std::unique_ptr<dom::Node> wrap(const TreePtr& tree, xmlNodePtr n) {
  return std::make_unique<LibxmlNode>(tree, n);
}

// What one parse met: a document type declaration (the parser stops
// there: nothing of a DTD is read, so no entity can be declared, expanded
// or fetched) and the first error, the one a reader can act on (libxml2
// keeps the last, often a follow-up such as "Premature end of data").
struct ParseState {
  bool doctype = false;
  bool failed = false;
  dom::ParseError first;
};

// Replaces libxml2's handler for the start of a DOCTYPE, which is called before the internal
// subset is read. The flag lets parse() name the cause instead of the error left by stopping.
void refuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  static_cast<ParseState*>(ctxt->_private)->doctype = true;
  xmlStopParser(ctxt);
}

// Drops the line end that libxml2 puts after its messages and fills in a general text when there
// is none. For parser errors int2 holds the column.
dom::ParseError errorOf(const xmlError& e) {
  std::string reason = str(reinterpret_cast<const xmlChar*>(e.message));
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  if (reason.empty()) reason = "The document is not well-formed.";
  return dom::ParseError{e.code != 0 ? e.code : dom::kFail, reason, e.line, e.int2};
}

// Skips warnings and keeps the first error. Noting an error does not refuse the document by
// itself: parse() decides by well-formedness.
void noteError(void* ctx, xmlErrorPtr error) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* state = ctxt ? static_cast<ParseState*>(ctxt->_private) : nullptr;
  if (!state || !error || error->level < XML_ERR_ERROR || state->failed) return;
  state->failed = true;
  state->first = errorOf(*error);
}

// XML_PARSE_HUGE must stay out, as it loosens libxml2's nesting limit. The parser is kept from
// printing messages; errors are returned through ParseError.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Returns a document the caller owns, or null with err filled in; err is left alone on success.
// The handlers are set on this one context, not globally, so parses in other threads are
// unaffected. A null encoding lets libxml2 detect it from the bytes.
xmlDocPtr parse(std::string_view text, const char* url, const char* encoding, int options,
                dom::ParseError& err) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    err = dom::ParseError{dom::kOutOfMemory, "Out of memory.", 0, 0};
    return nullptr;
  }
  ParseState state;
  ctxt->_private = &state;
  ctxt->sax->internalSubset = refuseDoctype;
  ctxt->sax->serror = noteError;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), url, encoding, options);
  // Tested first, because stopping the parser also leaves the document unfinished and would
  // otherwise be reported as a syntax error. The position must be read before the context is
  // freed.
  if (state.doctype) {
    err = dom::ParseError{kDoctypeRefused, "A document type declaration (DTD) is not allowed.",
                          ctxt->input ? ctxt->input->line : 0, ctxt->input ? ctxt->input->col : 0};
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  } else if (!doc || !ctxt->wellFormed) {
    err = state.failed ? state.first : errorOf(ctxt->lastError);
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
  return doc;
}

class LibxmlDocument final : public NodeOps<dom::Document> {
 public:
  // error_ must exist before emptyTree() runs, since the tree takes a share of it.
  LibxmlDocument() : error_(std::make_shared<dom::ParseError>()) { tree_ = emptyTree(); }

  const TreePtr& tree() const override { return tree_; }
  xmlNodePtr raw() const override { return reinterpret_cast<xmlNodePtr>(tree_->doc); }

  StatusCode createElement(std::string_view name, std::unique_ptr<dom::Node>& out) override {
    out.reset();
    if (!isXmlName(name)) return dom::kInvalidArgument;
    // A string_view need not end in a null character, so the name is copied into a string first.
    // The temporary outlives the call, and libxml2 makes its own copy.
    return made(xmlNewDocNode(tree_->doc, nullptr, xc(std::string(name)), nullptr), out);
  }
  StatusCode createTextNode(std::string_view text, std::unique_ptr<dom::Node>& out) override {
    out.reset();
    if (!isXmlText(text)) return refused();
    const std::string s(text);
    return made(xmlNewDocTextLen(tree_->doc, xc(s), static_cast<int>(s.size())), out);
  }
  StatusCode createCDataSection(std::string_view text, std::unique_ptr<dom::Node>& out) override {
    out.reset();
    if (!isXmlText(text)) return refused();
    const std::string s(text);
    return made(xmlNewCDataBlock(tree_->doc, xc(s), static_cast<int>(s.size())), out);
  }
  StatusCode createComment(std::string_view text, std::unique_ptr<dom::Node>& out) override {
    out.reset();
    if (!isXmlText(text)) return refused();
    if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
      return dom::kInvalidArgument;
    return made(xmlNewDocComment(tree_->doc, xc(std::string(text))), out);
  }
  StatusCode createAttribute(std::string_view name, std::unique_ptr<dom::Node>& out) override {
    out.reset();
    if (!isXmlName(name)) return dom::kInvalidArgument;
    // The attribute starts with no element and an empty value; setText and setAttributeNode
    // complete it.
    return made(reinterpret_cast<xmlNodePtr>(xmlNewDocProp(tree_->doc, xc(std::string(name)), nullptr)), out);
  }
  StatusCode createProcessingInstruction(std::string_view target, std::string_view data,
                                         std::unique_ptr<dom::Node>& out) override {
    out.reset();
    const std::string t(target);
    // Targets spelled "xml" in any case are reserved, so "XML" is refused too. This check comes
    // before the text check, so a bad target leaves the parse error untouched.
    if (!isXmlName(target) || t.find(':') != std::string::npos || xmlStrcasecmp(xc(t), BAD_CAST "xml") == 0 ||
        data.find("?>") != std::string_view::npos)
      return dom::kInvalidArgument;
    if (!isXmlText(data)) return refused();
    return made(xmlNewDocPI(tree_->doc, xc(t), xc(std::string(data))), out);
  }
  StatusCode createDocumentFragment(std::unique_ptr<dom::Node>& out) override {
    out.reset();
    return made(xmlNewDocFragment(tree_->doc), out);
  }

  StatusCode loadXml(std::string_view text) override {
    if (text.size() > maxInputBytes_) return tooLarge();
    // The text is decoded already: UTF-8 whatever its declaration names.
    return loaded(parse(text, nullptr, "UTF-8", kParseOptions | XML_PARSE_IGNORE_ENC, *error_));
  }

  StatusCode load(const std::string& path) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error_ = dom::ParseError{kFileUnreadable, "The file cannot be opened: " + path, 0, 0};
      tree_ = emptyTree();
      return dom::kFail;
    }
    std::string bytes;
    // Reads at most one byte over the limit, which is enough to tell that a file is too large.
    // With a limit of 10, a file of 10 bytes yields 10 and passes; a longer one yields 11 and is
    // refused. A shorter file ends the read early, so gcount gives the true size.
    bytes.resize(maxInputBytes_ + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxInputBytes_) return tooLarge();
    // Unlike loadXml, the encoding is left to the byte order mark or the declaration, as these are
    // raw file bytes.
    return loaded(parse(bytes, path.c_str(), nullptr, kParseOptions, *error_));
  }

  // Handles to the former content keep their tree. The last parse error is not cleared.
  StatusCode reset() override {
    tree_ = emptyTree();
    return tree_->doc ? dom::kOk : dom::kOutOfMemory;
  }
  dom::ParseError parseError() const override { return *error_; }
  void setMaxInputBytes(std::size_t bytes) override { maxInputBytes_ = bytes; }
  std::size_t maxInputBytes() const override { return maxInputBytes_; }

 private:
  TreePtr emptyTree() { return std::make_shared<Tree>(xmlNewDoc(BAD_CAST "1.0"), error_); }
  // Registers a new node as loose, which is what gives it an owner. A node never attached stays in
  // memory until its tree goes, even when its handle is gone.
  StatusCode made(xmlNodePtr n, std::unique_ptr<dom::Node>& out) {
    if (!n) return dom::kOutOfMemory;
    tree_->loose.insert(n);
    out = wrap(tree_, n);
    return dom::kOk;
  }
  // Takes ownership of doc. A failed load leaves the document empty rather than with its former
  // content. On success the error is cleared in place, not replaced by a new object, because older
  // trees share it.
  StatusCode loaded(xmlDocPtr doc) {
    if (!doc) {
      tree_ = emptyTree();
      return dom::kFail;
    }
    *error_ = dom::ParseError{};
    tree_ = std::make_shared<Tree>(doc, error_);
    return dom::kOk;
  }
  // Reports kInvalidArgument, whereas setText answers kFail for the same refused text.
  StatusCode refused() {
    refuseText(*error_);
    return dom::kInvalidArgument;
  }
  StatusCode tooLarge() {
    *error_ = dom::ParseError{
        kInputTooLarge, "The document is larger than " + std::to_string(maxInputBytes_) + " bytes.", 0, 0};
    tree_ = emptyTree();
    return dom::kFail;
  }

  std::shared_ptr<dom::ParseError> error_;
  TreePtr tree_;
  std::size_t maxInputBytes_ = kDefaultXmlInputBytes;
};

class LibxmlImplementation final : public dom::DomImplementation {
 public:
  // Sets up libxml2's global state before a document can be made through this object.
  LibxmlImplementation() { xmlInitParser(); }
  std::unique_ptr<dom::Document> createDocument() override { return std::make_unique<LibxmlDocument>(); }
  // Codes not listed, including the parse error codes of this implementation, give an empty
  // string.
  std::string describeStatus(StatusCode code) override {
    switch (code) {
      case dom::kFail:
        return "Nieokreślony błąd";
      case dom::kInvalidArgument:
        return "Parametr jest niepoprawny.";
      case dom::kNullPointer:
        return "Nieprawidłowy wskaźnik";
      case dom::kOutOfMemory:
        return "Za mało pamięci do ukończenia tej operacji.";
      case dom::kUnexpected:
        return "Błąd katastrofalny";
      default:
        return {};
    }
  }
};

}  // namespace

// The local static is built on first use, and C++ makes that happen once even when threads arrive
// together.
dom::DomImplementation& libxmlDom() {
  static LibxmlImplementation implementation;
  return implementation;
}

}  // namespace travex::host
