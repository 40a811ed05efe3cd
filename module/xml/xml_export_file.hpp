// What the invoice and order XML exports share: the rows of one data
// procedure, the values taken from them, and writing the finished text to
// the document's file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/passthrough.hpp"
#include "module/frame/xml_dom.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::xml::exportfile {

// The rows of one call, each row its text fields in order (0-based).
struct Rows {
  bool ok = false;  // the call ran; false: its error was shown
  std::vector<std::vector<std::string>> rows;
};

// Runs the call on VAX (or on VAX2 when onVax2) and reads every row; a
// failing call shows the gateway's message as a warning.
Rows callRows(const Sql& call, bool onVax2 = false);

// Column n (1-based) of a row; empty when the row has fewer.
const std::string& column(const std::vector<std::string>& row, std::size_t n);
// The first ten characters (the date of a date-time text).
std::string first10(std::string_view value);
// A column as a number (0 when it is none).
double number(std::string_view value);

// The window's DOM document of this thread, reset to an empty document;
// null when the host has no parser or the reset fails.
dom::Document* resetDocument();

// Writes the document file: the declaration line with the style option,
// then the serialised document (with the empty element pairs split for
// invoices), finished, as the next line. Shows the export's warnings and
// returns false when no file was written.
bool writeDocument(const dom::Document& doc, const std::string& path, bool style, bool splitEmptyPairs);

}  // namespace travex::xml::exportfile
