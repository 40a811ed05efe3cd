/*
 * Rebuilds a tree from flat rows and returns it as the finished file text. istFileText walks the
 * rows once and keeps a current element: the path of a row selects it, then the row's attribute is
 * set on it, so the order of the rows decides which Towar an attribute lands on. The tree has a
 * bare IST root; the namespace and the e-mail address are put in afterwards by replacing the root
 * tag in the serialised text. Line breaks and the XML declaration are also added to the text, not
 * to the tree.
 */
#include "module/intrastat/ist_file.hpp"

#include <cstdlib>
#include <map>
#include <memory>

#include "module/frame/text.hpp"
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_text.hpp"

namespace travex::intrastat {
namespace {

constexpr std::string_view kDeclarationPath = "IST/Deklaracja";
constexpr std::string_view kGoodsPath = "IST/Deklaracja/Towar";

// The element of a party path, empty for any other path.
std::string_view partyElement(std::string_view path) {
  // Length, prefix, slash and ending together demand an exact match: for "Zglaszajacy" the path
  // must have 14 + 1 + 11 = 26 characters. The returned view points at a literal and so outlives
  // the path.
  for (std::string_view name : {"PodmiotZobowiazany", "Zglaszajacy", "Wypelniajacy"}) {
    if (path.size() == kDeclarationPath.size() + 1 + name.size() && path.starts_with(kDeclarationPath) &&
        path[kDeclarationPath.size()] == '/' && path.ends_with(name)) {
      return name;
    }
  }
  return {};
}

// Positions are compared as numbers, so "1", "01" and " 1.0" are the same one. Text that does not
// start with a number gives 0.
double asNumber(const std::string& value) {
  const std::string t = text::trim(value);
  char* end = nullptr;
  const double n = std::strtod(t.c_str(), &end);
  return end == t.c_str() ? 0.0 : n;
}

// The element already holds the attribute with that value (a repeated
// PozId): setting it again would only move it behind the others.
bool holds(const dom::Node* element, const std::string& name, const std::string& value) {
  auto map = xml::attributes(element);
  if (!map) return false;
  std::unique_ptr<dom::Node> attribute;
  if (map->namedItem(name, attribute) != dom::kOk || !attribute) return false;
  return xml::nodeValue(attribute.get()) == value;
}

// Inserts CR LF into every "></" not behind "]" (a CDATA end), then drops a
// final CR LF.
void breakEmptyEnds(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Turns "<a/></b>" into "<a/>", CR LF, "</b>". At the last character compare starts at size(),
    // which is allowed and simply does not match.
    if (text[i] == '>' && text.compare(i + 1, 2, "</") == 0 && !(i > 0 && text[i - 1] == ']')) out += "\r\n";
  }
  if (out.ends_with("\r\n")) out.resize(out.size() - 2);
  text = std::move(out);
}

}  // namespace

std::string attributeValueText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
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
      case '"':
        out += "&quot;";
        break;
      // Tab, LF and CR are written as references because an XML parser would otherwise turn them
      // into spaces when it reads the attribute.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // The cast matters where char is signed: bytes of UTF-8 sequences are 0x80 and above and
        // would compare as negative, and so be dropped.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

Result<std::string> istFileText(const std::vector<IstRow>& rows, std::string_view email) {
  std::unique_ptr<dom::Document> doc = xml::newDocument();
  if (!doc || dom::failed(doc->reset())) return Status::error("no XML document");
  xml::NodePtr root = xml::appendChildNode(xml::createElement("IST", doc.get()).get(), doc.get());
  if (!root) return Status::error("no root element");

  xml::NodePtr declaration;
  // std::less<> lets find take the string_view without building a std::string.
  std::map<std::string, xml::NodePtr, std::less<>> parties;
  xml::NodePtr goods;
  double lastPosition = 0;
  // Borrowed from declaration, parties or goods, which hold the nodes. When goods is replaced,
  // current must be set anew, as the Towar branch does.
  dom::Node* current = nullptr;
  auto child = [&](dom::Node* parent, std::string_view name) {
    return xml::appendChildNode(xml::createElement(name, doc.get()).get(), parent);
  };
  auto needDeclaration = [&] {
    if (!declaration) declaration = child(root.get(), "Deklaracja");
    return declaration.get();
  };
  for (const IstRow& row : rows) {
    const std::string path = text::trim(row.path);
    if (path == kDeclarationPath) {
      current = needDeclaration();
    } else if (std::string_view party = partyElement(path); !party.empty()) {
      auto it = parties.find(party);
      if (it == parties.end())
        it = parties.emplace(std::string(party), child(needDeclaration(), party)).first;
      current = it->second.get();
    } else if (path == kGoodsPath) {
      const bool position = text::trim(row.attribute) == "PozId";
      // PozId rows 1, 1, 2 give two Towar elements: the first opens one, the repeat stays in it,
      // the 2 opens the next. The other rows of an item must follow its PozId row, because they go
      // to whichever Towar is open.
      if (!goods || (position && asNumber(row.value) != lastPosition)) {
        goods = child(needDeclaration(), "Towar");
        if (position) lastPosition = asNumber(row.value);
      }
      current = goods.get();
    } else {
      continue;  // a path the IST tree has no element for
    }
    // current is null when its element could not be created; the row is then passed over.
    if (current && !holds(current, text::trim(row.attribute), row.value)) {
      xml::insertAttribute(text::trim(row.attribute), row.value, current, doc.get(), true);
    }
  }

  auto serialised = xml::xmlString(doc.get());
  if (!serialised) return serialised.status();
  std::string xmlText = std::move(*serialised);
  std::string rootTag = "<IST xmlns=\"" + std::string(kIstNamespace) + "\"";
  const std::string address = text::trimEnd(email);
  if (!text::trim(address).empty()) rootTag += " Email=\"" + attributeValueText(address) + "\"";
  // The root is "<IST/>" when no row led to a Deklaracja, so both forms are handled; 5 and 6 are
  // the lengths of the replaced tags.
  if (xmlText.starts_with("<IST>")) {
    xmlText.replace(0, 5, rootTag + ">");
  } else if (xmlText.starts_with("<IST/>")) {
    xmlText.replace(0, 6, rootTag + "/>");
  }
  xmlText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + xmlText;
  breakEmptyEnds(xmlText);
  return xml::finishDocumentText(xmlText);
}

}  // namespace travex::intrastat
