/*
 * Turns a libxml2 node tree into XML text that is appended to the caller's string. writeXml
 * chooses the form by node type and reaches nested nodes through writeChildren, which calls it
 * again for each child, so the recursion is as deep as the tree. Nothing already in the output
 * string is cleared. The two checks at the end work on plain text and are independent of the tree.
 */
#include "host/xml/xml_writer.hpp"

#include <libxml/parser.h>

#include <string_view>

#include "module/frame/utf8.hpp"

namespace travex::host {
namespace {

// The view borrows the node's memory and ends at its terminating zero. A null pointer becomes an
// empty view, so callers need no test of their own.
std::string_view view(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : "";
}

// Escaping '>' as well means "]]>" never stands literally in text: "a]]>b" becomes "a]]&gt;b". The
// CDATA fallback in writeXml relies on this.
void appendText(std::string_view s, std::string& out) {
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

void appendAttributeValue(std::string_view s, std::string& out) {
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // A parser turns a literal tab or line break in an attribute into a space, while a character
      // reference keeps the character when the file is read back.
      case '\t':
        out += "&#9;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += "&#10;";
        break;
      default:
        out += c;
    }
  }
}

void appendName(const xmlNode* node, std::string& out) {
  if (node->ns && node->ns->prefix) {
    out += view(node->ns->prefix);
    out += ':';
  }
  out += view(node->name);
}

void appendAttribute(const xmlAttr* attr, std::string& out) {
  // libxml2 lays out xmlAttr and xmlNode alike up to and including ns. appendName reads just name
  // and ns, so the cast holds for it.
  appendName(reinterpret_cast<const xmlNode*>(attr), out);
  out += "=\"";
  // libxml2 returns a newly allocated copy, or null, which view() turns into an empty value. The
  // copy must live until it has been appended and is then released with xmlFree.
  xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attr));
  appendAttributeValue(view(value), out);
  xmlFree(value);
  out += '"';
}

void writeChildren(const xmlNode* node, std::string& out) {
  for (const xmlNode* c = node->children; c; c = c->next) writeXml(c, out);
}

}  // namespace

void writeXml(const xmlNode* node, std::string& out) {
  if (!node) return;
  switch (node->type) {
    case XML_ELEMENT_NODE: {
      out += '<';
      appendName(node, out);
      // libxml2 keeps namespace declarations apart from the attributes, so without this loop the
      // prefixes would be written undeclared. A declaration without a prefix gives xmlns="...".
      for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
        out += " xmlns";
        if (ns->prefix) {
          out += ':';
          out += view(ns->prefix);
        }
        out += "=\"";
        appendAttributeValue(view(ns->href), out);
        out += '"';
      }
      for (const xmlAttr* a = node->properties; a; a = a->next) {
        out += ' ';
        appendAttribute(a, out);
      }
      if (!node->children) {
        out += "/>";
        return;
      }
      out += '>';
      writeChildren(node, out);
      out += "</";
      appendName(node, out);
      out += '>';
      return;
    }
    case XML_ATTRIBUTE_NODE:
      appendAttribute(reinterpret_cast<const xmlAttr*>(node), out);
      return;
    case XML_TEXT_NODE:
      appendText(view(node->content), out);
      return;
    case XML_CDATA_SECTION_NODE: {
      std::string_view text = view(node->content);
      if (text.find("]]>") != std::string_view::npos) {
        appendText(text, out);
      } else {
        out += "<![CDATA[";
        out += text;
        out += "]]>";
      }
      return;
    }
    case XML_COMMENT_NODE:
      out += "<!--";
      out += view(node->content);
      out += "-->";
      return;
    case XML_PI_NODE:
      out += "<?";
      out += view(node->name);
      if (node->content && *node->content) {
        out += ' ';
        out += view(node->content);
      }
      out += "?>";
      return;
    case XML_ENTITY_REF_NODE:
      out += '&';
      out += view(node->name);
      out += ';';
      return;
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
      writeChildren(node, out);
      return;
    // Node types without a case add nothing to the output.
    default:
      return;
  }
}

// Steps by the decoded length, so a character of several bytes is judged once. Surrogates, 0xFFFE,
// 0xFFFF and control characters such as 0x1 are refused; an empty text passes.
bool isXmlText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    if (!d.valid) return false;
    const char32_t c = d.cp;
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    if (!allowed) return false;
    i += d.length;
  }
  return true;
}

bool isXmlName(std::string_view name) {
  // isXmlText refuses a zero byte, at which c_str() below would otherwise end: "a", zero, "b"
  // would be judged as "a".
  if (name.empty() || !isXmlText(name)) return false;
  const std::string copy(name);
  return xmlValidateQName(reinterpret_cast<const xmlChar*>(copy.c_str()), 0) == 0;
}

}  // namespace travex::host
