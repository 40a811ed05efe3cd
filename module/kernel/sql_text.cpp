/*
 * Builds SQL as text with "?" markers plus a separate list of values. Values enter through
 * bound(), which makes one marker and one parameter together, and joining appends text and
 * parameters in the same order, so the nth marker belongs to the nth value. SqlId and SqlList
 * build on this for ids and comma-separated lists. Any new way of joining must keep that order.
 */
#include "module/kernel/sql_text.hpp"

#include "module/frame/session.hpp"

namespace travex {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Digits from `at` to the end; at least one.
bool digitsFrom(std::string_view s, std::size_t at) {
  if (at >= s.size()) return false;
  for (std::size_t i = at; i < s.size(); ++i) {
    if (!isDigit(s[i])) return false;
  }
  return true;
}

// An optional minus, digits, and at most a point followed by digits.
bool isPlainDecimal(std::string_view s) {
  // Accepts "-12.50" and "7"; refuses "", "-", ".5", "5.", "+5" and "1e3". A second point fails
  // the digit check after the first.
  std::size_t i = s.starts_with('-') ? 1 : 0;
  std::size_t point = s.find('.', i);
  if (point == std::string_view::npos) return digitsFrom(s, i);
  return digitsFrom(s.substr(0, point), i) && digitsFrom(s, point + 1);
}

}  // namespace

// Copies the constant text into an owned string on the first change; later appends reuse that
// string.
std::string& Sql::own() {
  if (!owned_) owned_.emplace(constant_);
  return *owned_;
}

Sql& Sql::operator+=(const Sql& more) {
  if (more.empty()) return *this;
  // With nothing here yet, the other side is taken over whole, which spares the copy that own()
  // would make.
  if (empty() && !owned_ && params_.empty()) {
    *this = more;
    return *this;
  }
  own().append(more.markedText());
  params_.insert(params_.end(), more.params_.begin(), more.params_.end());
  return *this;
}

Sql& Sql::operator+=(Sql&& more) {
  if (more.empty()) return *this;
  if (empty() && !owned_ && params_.empty()) {
    *this = std::move(more);
    return *this;
  }
  own().append(more.markedText());
  if (params_.empty()) {
    params_ = std::move(more.params_);
  } else {
    params_.insert(params_.end(), std::make_move_iterator(more.params_.begin()),
                   std::make_move_iterator(more.params_.end()));
  }
  return *this;
}

Sql Sql::bound(SqlParam::Kind kind, std::string value) {
  Sql out(Owned{}, "?");
  out.params_.push_back(SqlParam{kind, std::move(value)});
  return out;
}

// The kind is kept although there is no value, so a null number stays distinct from a null text.
Sql Sql::nullValue(bool number) {
  Sql out = bound(number ? SqlParam::Kind::Number : SqlParam::Kind::Text, {});
  out.params_.back().null = true;
  return out;
}

std::string Sql::literalText() const {
  // Without parameters the text is returned as it stands; a failed rendering gives an empty
  // string.
  if (params_.empty()) return std::string(markedText());
  // The markers are the module's own: every value came with one.
  return renderSql(markedText(), params_).value_or(std::string());
}

Sql Sql::quoted(std::string_view value) { return bound(SqlParam::Kind::Text, std::string(value)); }

Sql Sql::integer(long long value) { return Sql::bound(SqlParam::Kind::Number, std::to_string(value)); }

std::optional<Sql> Sql::decimal(std::string plain) {
  // A 0x prefix settles the kind: "0x1F" becomes binary, while "0x1G" is refused and not tried as
  // a decimal. "0x" alone passes as binary with no digits.
  if (plain.size() >= 2 && plain[0] == '0' && (plain[1] == 'x' || plain[1] == 'X')) {
    for (std::size_t i = 2; i < plain.size(); ++i) {
      if (!isHexDigit(plain[i])) return std::nullopt;
    }
    return bound(SqlParam::Kind::Binary, std::move(plain));
  }
  if (!isPlainDecimal(plain)) return std::nullopt;
  return bound(SqlParam::Kind::Number, std::move(plain));
}

Sql operator+(const Sql& a, const Sql& b) {
  Sql out = a;
  out += b;
  return out;
}

// Appends into the temporary, so a chain such as a + b + c goes on growing one object.
Sql operator+(Sql&& a, const Sql& b) {
  a += b;
  return std::move(a);
}

Sql operator+(const Sql& a, Sql&& b) {
  Sql out = a;
  out += std::move(b);
  return out;
}

Sql operator+(Sql&& a, Sql&& b) {
  a += std::move(b);
  return std::move(a);
}

SqlId SqlId::of(long long value) { return SqlId(std::to_string(value)); }

// Text that parse refuses falls back to a default SqlId.
SqlId SqlId::ofHost(double id) { return parse(idText(id)).value_or(SqlId()); }

std::optional<SqlId> SqlId::parse(std::string digits) {
  if (!isPlainDecimal(digits)) return std::nullopt;
  return SqlId(std::move(digits));
}

void SqlList::add(const Sql& item) {
  if (count_ > 0) text_ += ", ";
  text_ += item;
  ++count_;
}

void SqlList::add(Sql&& item) {
  if (count_ > 0) text_ += ", ";
  text_ += std::move(item);
  ++count_;
}

void SqlList::prepend(const Sql& item) {
  // Joined anew from the front so that the item's values also come first: 1 put before a list of 2
  // and 3 binds as 1, 2, 3.
  text_ = count_ > 0 ? item + ", " + text_ : item;
  ++count_;
}

}  // namespace travex
