// An in-memory list of records, the kind the host keeps in memory and
// XMLCONVERTDOMTOQUEUE fills from XML: a record declaration (field names
// with their record prefix, "XMLH:INVOICENUMBER", and types), a record
// buffer, and the records appended so far.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/xml_dom.hpp"

namespace travex::xml {

struct QueueField {
  enum class Kind {
    Text,     // cut to `size` characters (0: no limit)
    Integer,  // whole number; text that is no number gives 0
    Real,     // number; text that is no number gives 0
  };
  std::string name;
  Kind kind = Kind::Text;
  std::size_t size = 0;
};

class RecordQueue {
 public:
  explicit RecordQueue(std::vector<QueueField> fields);

  const std::vector<QueueField>& fields() const { return fields_; }

  // The record buffer: every field empty (text) or 0 (numbers).
  void clearBuffer();
  // Assigns text to field i of the buffer, converted and cut by the
  // field's type.
  void assign(std::size_t field, std::string_view text);
  const std::vector<std::string>& buffer() const { return buffer_; }
  // Appends the buffer as a new record.
  void add() { records_.push_back(buffer_); }

  std::size_t size() const { return records_.size(); }
  const std::vector<std::string>& record(std::size_t i) const { return records_.at(i); }
  // Field of record i by its declared name (prefix and all, or the name
  // behind the prefix; case-insensitive); empty when there is no such field.
  std::string value(std::size_t i, std::string_view field) const;
  void clear() { records_.clear(); }

 private:
  std::vector<QueueField> fields_;
  std::vector<std::string> buffer_;
  std::vector<std::vector<std::string>> records_;
};

// XMLCONVERTDOMTOQUEUE: one record per child of node that has children of
// its own; a record's fields are set from its child elements by name
// (upper case, the field name behind its record prefix), each from the
// node value of the element's first child when that is text (a text or
// CDATA node). Other children are passed over. A failure of the parser
// shows the COM error report and ends the conversion; records appended by
// then stay.
void convertDomToQueue(const dom::Node* node, RecordQueue& list);

}  // namespace travex::xml
