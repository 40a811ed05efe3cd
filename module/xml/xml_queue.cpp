/*
 * Keeps records as lists of text and fills them from a parsed XML tree. Values are converted by
 * field kind as they enter one shared buffer, and add() copies that buffer into the list. The
 * conversion therefore clears the buffer, assigns the fields and appends, in that order, for each
 * record. DOM status codes steer both of its loops.
 */
#include "module/xml/xml_queue.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "module/frame/text.hpp"
#include "module/xml/xml_library.hpp"

namespace travex::xml {
namespace {

// The field's name behind its record prefix ("XMLH:NUMBER" -> "NUMBER").
std::string bareName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Numbers start as "0" rather than empty, so a field the XML leaves out reads the same as one
// holding no number.
std::string emptyValue(const QueueField& f) { return f.kind == QueueField::Kind::Text ? std::string() : "0"; }

// A number the way the host converts text to one: leading blanks, then the
// longest number the text starts with; 0 when it starts with none.
std::string number(std::string_view text, bool whole) {
  const std::string s = text::trim(text);
  char* end = nullptr;
  if (whole) {
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // An end pointer that has not moved means no digits were read; "12 szt" gives 12 and "3.7"
    // gives 3.
    return end == s.c_str() ? "0" : std::to_string(v);
  }
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return "0";
  char buf[64];
  // Fifteen significant digits hide binary rounding and drop trailing zeros: "12.30" becomes 12.3.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// clearBuffer() sizes the buffer from fields_, so it can run only once the fields are in place.
RecordQueue::RecordQueue(std::vector<QueueField> fields) : fields_(std::move(fields)) { clearBuffer(); }

void RecordQueue::clearBuffer() {
  buffer_.clear();
  for (const QueueField& f : fields_) buffer_.push_back(emptyValue(f));
}

void RecordQueue::assign(std::size_t field, std::string_view text) {
  if (field >= fields_.size()) return;
  const QueueField& f = fields_[field];
  switch (f.kind) {
    case QueueField::Kind::Text:
      buffer_[field] = f.size > 0 ? text::left(text, f.size) : std::string(text);
      break;
    case QueueField::Kind::Integer:
      buffer_[field] = number(text, true);
      break;
    case QueueField::Kind::Real:
      buffer_[field] = number(text, false);
      break;
  }
}

std::string RecordQueue::value(std::size_t i, std::string_view field) const {
  const std::vector<std::string>& r = record(i);
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    if (text::equalsIgnoreCase(fields_[k].name, field) ||
        text::equalsIgnoreCase(bareName(fields_[k].name), field))
      return r[k];
  }
  return {};
}

void convertDomToQueue(const dom::Node* node, RecordQueue& list) {
  if (!node || !node->hasChildNodes()) return;
  // Field index: upper-case names behind the record prefix, up to 255
  // characters, in declaration order (the first of equal names wins).
  std::vector<std::pair<std::size_t, std::string>> index;
  for (std::size_t i = 0; i < list.fields().size(); ++i)
    index.emplace_back(i, text::left(text::upper(bareName(list.fields()[i].name)), 255));

  NodePtr record;
  dom::StatusCode st = node->firstChild(record);
  while (st == dom::kOk && record) {
    if (record->hasChildNodes()) {
      list.clearBuffer();
      NodePtr field;
      st = record->firstChild(field);
      while (st == dom::kOk && field) {
        if (field->type() == dom::NodeType::Element) {
          const std::string name = text::upper(field->name());
          for (const auto& [number, fieldName] : index) {
            if (fieldName != name) continue;
            NodePtr first;
            // An element without content has no first child and keeps the value clearBuffer() gave
            // it.
            st = field->firstChild(first);
            if (dom::failed(st)) break;
            if (first) {
              if (std::optional<std::string> v = first->value()) list.assign(number, *v);
            }
            break;
          }
          // The break on a failure above leaves only the search through the index; this one ends
          // the field loop.
          if (dom::failed(st)) break;
        }
        NodePtr next;
        st = field->nextSibling(next);
        field = std::move(next);
      }
      // The record being filled when the parser fails is not appended.
      if (dom::failed(st)) {
        showComError(st);
        return;
      }
      list.add();
    }
    NodePtr next;
    st = record->nextSibling(next);
    record = std::move(next);
  }
  if (dom::failed(st)) showComError(st);
}

}  // namespace travex::xml
