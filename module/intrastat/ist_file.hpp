// The IST file of one Intrastat declaration: the customs service's
// electronic declaration, built from the flat (path, attribute, value) rows
// the host's RM_XML_IST_TablicaZnacznikAtrybutWartosc returns.
//
// Grammar of the file (every datum an attribute):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <IST xmlns="<kIstNamespace>" [Email="address"]>
//     <Deklaracja ...>
//       <PodmiotZobowiazany .../> <Zglaszajacy .../> <Wypelniajacy .../>
//       <Towar PozId="1" .../> ...
//     </Deklaracja>
//   </IST>
// one start tag per line, UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::intrastat {

// The namespace of the published IST schema (ISTw1r1.xsd).
inline constexpr std::string_view kIstNamespace = "http://www.mf.gov.pl/xsd/Intrastat/IST.xsd";
// The ministry's page on the XML format of electronic Intrastat
// declarations, shown as the export window's link.
inline constexpr std::string_view kIstFormatPageAddress = "https://www.podatki.gov.pl/clo/intrastat/";

struct IstRow {
  std::string path;  // "IST/Deklaracja", "IST/Deklaracja/Towar" ...
  std::string attribute;
  std::string value;
};

// How the rows become the tree: a row of "IST/Deklaracja" or of one of its
// three party paths makes that element current, creating it at its first
// row (Deklaracja also when a party needs it); a row of
// "IST/Deklaracja/Towar" with the attribute "PozId" whose value, read as a
// number, differs from the last one seen opens a new Towar (so does the
// first Towar row of all); every row then sets its attribute on the current
// element (empty values as empty attributes, a second row of one name
// replacing the first). Rows of other paths are skipped.
//
// The finished text of the file: the root carries the namespace and, when
// email is not blank, the address as the attribute Email (escaped as an
// attribute value); the declaration line first. Fails (after the host's
// warning) when the host has no XML parser or the text is too large.
Result<std::string> istFileText(const std::vector<IstRow>& rows, std::string_view email);

// The text as an XML attribute value between double quotes: & < > " and
// line breaks as references, other control characters dropped.
std::string attributeValueText(std::string_view value);

}  // namespace travex::intrastat
