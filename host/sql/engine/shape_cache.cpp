/*
 * Lets one translation serve statements that differ only in their literals. shapeKey() turns the
 * tokens into a key with literals reduced to classes and lists where they stand; makeShape()
 * checks that each parameter of a finished translation is a copy of one of those literals and
 * records which; bindShape() later fills the parameters from new literals, given in the same
 * order. Values that come apart from the text go through valueClass(), numberForm(), valueToken()
 * and standIns(), which give them comparable classes and token texts.
 */
#include "host/sql/engine/shape_cache.hpp"

#include <cctype>
#include <unordered_set>

#include "host/sql/engine/values.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

void upper(std::string& s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

// Integers of up to nine digits share one class, as they fit 32 bits whatever their digits; longer
// ones are told apart by length. So 42 gives I0, 1234567890 gives I10, 12.50 gives D4.2 (four
// digits, two after the point) and 1e5 gives E.
void numberClass(std::string_view digits, std::string& key) {
  if (digits.find_first_of("eE") != std::string_view::npos) {
    key.push_back('E');
    return;
  }
  std::size_t count = 0;
  for (char c : digits) count += c >= '0' && c <= '9';
  const std::size_t dot = digits.find('.');
  if (dot == std::string_view::npos) {
    key += "I" + std::to_string(count > 9 ? count : 0);
  } else {
    key += "D" + std::to_string(count) + "." + std::to_string(digits.size() - dot - 1);
  }
}

// The minus sign is part of the class, so -5 gives -N and 5 gives N. A null of kind Number counts
// as unsigned, and digits are left to numberForm().
void valueClass(const SqlParam& value, std::string& key) {
  switch (value.kind) {
    case SqlParam::Kind::Null:
      key.push_back('Z');
      return;
    case SqlParam::Kind::Text:
      key.push_back('S');
      return;
    case SqlParam::Kind::Binary:
      key.push_back('B');
      return;
    case SqlParam::Kind::Number:
      if (!value.null && value.value.starts_with('-')) key.push_back('-');
      key.push_back('N');
      return;
  }
}

void numberForm(const SqlParam& value, std::string& key) { numberClass(valueToken(value), key); }

// The view points into value, so it lives no longer than that string. A number loses its minus
// sign and a binary its first two characters: -12.5 gives 12.5, 0xAB gives AB.
std::string_view valueToken(const SqlParam& value) {
  std::string_view v = value.value;
  switch (value.kind) {
    case SqlParam::Kind::Number:
      if (value.null) return "0";
      if (v.starts_with('-')) v.remove_prefix(1);
      return v;
    case SqlParam::Kind::Binary:
      if (value.null) return {};
      return v.size() >= 2 ? v.substr(2) : std::string_view();
    default:
      return value.null ? std::string_view() : v;
  }
}

// Each replacement yields the same valueToken() as the null it replaces: 0 for a number, empty for
// text and binary.
SqlParams standIns(const SqlParams& values) {
  SqlParams out = values;
  for (SqlParam& v : out) {
    if (!v.null) continue;
    v.null = false;
    if (v.kind == SqlParam::Kind::Number) v.value = "0";
    if (v.kind == SqlParam::Kind::Binary) v.value = "0x";
    if (v.kind == SqlParam::Kind::Text) v.value.clear();
  }
  return out;
}

bool shapeKey(const std::vector<Token>& tokens, int dateFormat, std::string& key,
              std::vector<std::size_t>& literals) {
  if (tokens.empty()) return false;
  const Token& first = tokens[0];
  if (!first.is("SELECT") && !first.is("INSERT") && !first.is("UPDATE") && !first.is("DELETE")) return false;
  key.clear();
  literals.clear();
  key += std::to_string(dateFormat);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // The separator keeps neighbouring tokens from running together in the key.
    key.push_back('\x1f');
    switch (t.kind) {
      case TokenKind::String:
        key.push_back(t.unicode ? 'N' : 'S');
        literals.push_back(i);
        continue;
      case TokenKind::Number:
        literals.push_back(i);
        numberClass(t.text, key);
        continue;
      case TokenKind::Binary:
        key.push_back('B');
        literals.push_back(i);
        continue;
      default:
        // A lower-case letter for the kind keeps these tokens apart from the literal classes,
        // which start with a capital.
        key.push_back(static_cast<char>('a' + static_cast<int>(t.kind)));
        key += t.text;
    }
  }
  return true;
}

// usable is set only at the very end; each early return hands back an entry that carries just its
// key and perhaps some slots.
std::shared_ptr<ShapeEntry> makeShape(std::string key, const std::vector<Token>& tokens,
                                      const std::vector<std::size_t>& literals, const Statement& s,
                                      const Translation& t, unsigned long long generation) {
  auto e = std::make_shared<ShapeEntry>();
  e->key = std::move(key);
  if (!t.cacheable || !t.shapeSafe || t.changesSchema || t.sql.size() != 1) return e;
  std::unordered_map<std::size_t, std::size_t> byPos;  // token offset -> literal index
  for (std::size_t k = 0; k < literals.size(); ++k) byPos[tokens[literals[k]].pos] = k;
  // A parameter's source may be the sign rather than the number. For -5 at offset 10, source 10
  // finds the operator here and the literal is the next token.
  std::unordered_map<std::size_t, std::size_t> opAt;  // a sign's offset -> token index
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Operator && tokens[i + 1].kind == TokenKind::Number)
      opAt[tokens[i].pos] = i;
  }
  for (const Param& p : t.params) {
    if (p.source == std::string::npos) return e;
    ShapeEntry::Slot slot;
    auto it = byPos.find(p.source);
    if (it == byPos.end()) {
      auto op = opAt.find(p.source);
      if (op == opAt.end()) return e;
      const std::string& sign = tokens[op->second].text;
      if (sign != "-" && sign != "+") return e;
      slot.sign = sign[0];
      it = byPos.find(tokens[op->second + 1].pos);
      if (it == byPos.end()) return e;
    }
    slot.literal = it->second;
    // Rebuilding the text from sign and literal and comparing it proves that the translation only
    // copied the literal. If it changed the value in any other way, copying a new literal into the
    // slot would bind the wrong thing.
    std::string value = slot.sign ? std::string(1, slot.sign) : std::string();
    value += tokens[literals[slot.literal]].text;
    if (p.upperAscii) upper(value);
    if (value != p.text) return e;
    e->slots.push_back(slot);
  }
  // Literals assigned straight to a column: their length counts only in the
  // fit, checked per parameter. Any other string keeps its length.
  std::unordered_set<std::size_t> direct;
  for (const auto& row : s.rows) {
    for (const ExprPtr& v : row) direct.insert(v->pos);
  }
  for (const Assignment& a : s.assignments) direct.insert(a.value->pos);
  // -1 means the length is free. bindShape() also takes the size of this vector as the number of
  // literals it must be given.
  e->lengths.assign(literals.size(), -1);
  e->direct.assign(literals.size(), 0);
  for (std::size_t k = 0; k < literals.size(); ++k) {
    const Token& tok = tokens[literals[k]];
    e->direct[k] = direct.count(tok.pos) ? 1 : 0;
    if (tok.kind == TokenKind::String && !direct.count(tok.pos)) {
      e->lengths[k] = static_cast<int>(text::length(tok.text));
    }
  }
  // One literal may feed several parameters. It keeps the mark only if all of them take any
  // number; a single strict one clears it below.
  e->anyNumber.assign(literals.size(), 0);
  std::vector<char> other(literals.size(), 0);
  for (std::size_t i = 0; i < t.params.size(); ++i) {
    const std::size_t k = e->slots[i].literal;
    if (t.params[i].anyNumber) {
      e->anyNumber[k] = 1;
    } else {
      other[k] = 1;
    }
  }
  for (std::size_t k = 0; k < literals.size(); ++k) {
    if (other[k]) e->anyNumber[k] = 0;
  }
  e->translation = t;
  e->generation = generation;
  e->usable = true;
  return e;
}

// On false, params may be partly overwritten and must not be bound. nulls, when given, runs
// parallel to literals.
bool bindShape(const ShapeEntry& e, const std::vector<std::string_view>& literals, std::vector<Param>& params,
               const std::vector<char>* nulls) {
  if (literals.size() != e.lengths.size()) return false;
  for (std::size_t k = 0; k < literals.size(); ++k) {
    // A null is accepted only for a literal assigned straight to a column; anywhere else the shape
    // is refused.
    if (nulls && (*nulls)[k]) {
      if (!e.direct[k]) return false;
      continue;
    }
    // With 'abc' in the model's WHERE clause the length is 3, so 'abcd' does not fit this shape.
    if (e.lengths[k] >= 0 && text::length(literals[k]) != static_cast<std::size_t>(e.lengths[k]))
      return false;
  }
  const std::vector<Param>& model = e.translation.params;
  params.resize(model.size());
  for (std::size_t i = 0; i < model.size(); ++i) {
    const ShapeEntry::Slot& slot = e.slots[i];
    Param& p = params[i];
    p.text.clear();
    if (nulls && (*nulls)[slot.literal]) {
      p.kind = Param::Kind::Null;
      continue;
    }
    p.kind = model[i].kind;
    if (slot.sign) p.text.push_back(slot.sign);
    p.text += literals[slot.literal];
    p.upperAscii = model[i].upperAscii;
    if (p.upperAscii) upper(p.text);
    // Measured after the sign is added; a negative maxLength means no limit.
    if (model[i].maxLength >= 0 && text::length(p.text) > static_cast<std::size_t>(model[i].maxLength))
      return false;
    if (p.kind == Param::Kind::Text || p.kind == Param::Kind::Blob) continue;
    auto n = parseNumber(p.text);
    // Where any number is allowed, the kind follows the new value. Otherwise it must match the
    // model, so 2.5 is refused for an Integer parameter.
    if (n && e.anyNumber[slot.literal]) p.kind = n->isInteger ? Param::Kind::Integer : Param::Kind::Real;
    if (!n || n->isInteger != (p.kind == Param::Kind::Integer)) return false;
    if (n->isInteger) {
      p.integer = n->integer;
    } else {
      p.real = n->real;
    }
  }
  return true;
}

}  // namespace travex::host::sql
