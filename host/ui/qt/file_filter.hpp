// File-dialog filters: the host writes them as pairs of description and
// pattern separated by '|' ("plik tekstowy (*.txt)|*.txt|wszystkie (*.*)|*.*",
// several patterns separated by ';'); Qt wants one "description (patterns)"
// entry per pair with the patterns separated by spaces.
//
// "*.*" means every file on the host's system but only names with a dot in
// Qt, so it becomes "*". A description that already ends with its patterns
// in parentheses keeps its text (the patterns written Qt's way); any other
// gets the patterns appended (Qt reads the patterns from the last
// parentheses of an entry). A description
// without a pattern matches every file. An empty filter gives no entries.
#pragma once

#include <QStringList>
#include <string_view>

namespace travex::host {

QStringList qtFileFilters(std::string_view hostFilter);

}  // namespace travex::host
