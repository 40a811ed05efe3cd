/*
 * Lets statements that differ only in their literals share one translation. shapeKey() reduces the
 * tokens to a key with the literal values left out, makeShape() records which literal feeds which
 * parameter, and bindShape() fills the parameters from the literals of a new text. Whenever reuse
 * is in doubt the answer is no, and the caller translates the text itself. ShapeCache keeps the
 * entries in order of use and drops the one unused for longest.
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

// The date format leads the key, so the same text under another format gets an entry of its own.
// literals receives the token index of each string and number in text order; makeShape() and
// bindShape() refer to literals by their place in that list.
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
    // The separator keeps neighbouring tokens apart; without it the pairs ab, c and a, bc could
    // give the same key.
    key.push_back('\x1f');
    switch (t.kind) {
      case TokenKind::String:
        key.push_back(t.unicode ? 'N' : 'S');
        literals.push_back(i);
        continue;
      case TokenKind::Number: {
        // The literal's type follows its form: int, numeric(p, s), float.
        literals.push_back(i);
        if (t.text.find_first_of("eE") != std::string::npos) {
          key.push_back('E');
          continue;
        }
        std::size_t digits = 0;
        for (char c : t.text) digits += c >= '0' && c <= '9';
        const std::size_t dot = t.text.find('.');
        if (dot == std::string::npos) {
          // Up to nine digits always fit a 32-bit int and share one form, so 7 and 12345 both give
          // I0, while 12345678901 gives I11. For decimals digits and scale count: 12.50 gives
          // D4.2.
          key += "I" + std::to_string(digits > 9 ? digits : 0);
        } else {
          key += "D" + std::to_string(digits) + "." + std::to_string(t.text.size() - dot - 1);
        }
        continue;
      }
      default:
        key.push_back(static_cast<char>('a' + static_cast<int>(t.kind)));
        key += t.text;
    }
  }
  return true;
}

// Starts from an entry that is not usable and returns it as such at the first doubt. The caller
// stores that one too, as a note that the shape is not worth trying again.
std::shared_ptr<ShapeEntry> makeShape(std::string key, const std::vector<Token>& tokens,
                                      const std::vector<std::size_t>& literals, const Statement& s,
                                      const Translation& t, unsigned long long generation) {
  auto e = std::make_shared<ShapeEntry>();
  e->key = std::move(key);
  if (!t.cacheable || !t.shapeSafe || t.changesSchema || t.sql.size() != 1) return e;
  std::unordered_map<std::size_t, std::size_t> byPos;  // token offset -> literal index
  for (std::size_t k = 0; k < literals.size(); ++k) byPos[tokens[literals[k]].pos] = k;
  std::unordered_map<std::size_t, std::size_t> opAt;  // a sign's offset -> token index
  // A signed number is two tokens, but its parameter may point at the sign. For -5 the source is
  // the offset of the minus, and the number is found in the token after it.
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
    std::string value = slot.sign ? std::string(1, slot.sign) : std::string();
    value += tokens[literals[slot.literal]].text;
    if (p.upperAscii) upper(value);
    // The value rebuilt from the tokens must equal the parameter of the translation. If the
    // translator altered the text in some other way, new values could not be derived by the same
    // steps.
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
  e->lengths.assign(literals.size(), -1);
  for (std::size_t k = 0; k < literals.size(); ++k) {
    const Token& tok = tokens[literals[k]];
    // In WHERE c = 'abc' the length 3 is recorded and 'abcd' will not bind. In SET c = 'abc' it
    // stays -1, and only the parameter's maxLength limits a new value.
    if (tok.kind == TokenKind::String && !direct.count(tok.pos)) {
      e->lengths[k] = static_cast<int>(text::length(tok.text));
    }
  }
  e->translation = t;
  e->generation = generation;
  e->usable = true;
  return e;
}

// Requires a usable entry, whose slots run parallel to the parameters of its translation. On false
// params may be half filled and must not be used.
bool bindShape(const ShapeEntry& e, const std::vector<Token>& tokens,
               const std::vector<std::size_t>& literals, std::vector<Param>& params) {
  if (literals.size() != e.lengths.size()) return false;
  for (std::size_t k = 0; k < literals.size(); ++k) {
    if (e.lengths[k] >= 0 && text::length(tokens[literals[k]].text) != static_cast<std::size_t>(e.lengths[k]))
      return false;
  }
  const std::vector<Param>& model = e.translation.params;
  params.resize(model.size());
  for (std::size_t i = 0; i < model.size(); ++i) {
    const ShapeEntry::Slot& slot = e.slots[i];
    Param& p = params[i];
    p.kind = model[i].kind;
    p.text.clear();
    if (slot.sign) p.text.push_back(slot.sign);
    p.text += tokens[literals[slot.literal]].text;
    p.upperAscii = model[i].upperAscii;
    if (p.upperAscii) upper(p.text);
    // Measured after the sign and the upper-casing are applied, on the text that would be bound. A
    // negative maxLength sets no limit.
    if (model[i].maxLength >= 0 && text::length(p.text) > static_cast<std::size_t>(model[i].maxLength))
      return false;
    if (p.kind == Param::Kind::Text) continue;
    auto n = parseNumber(p.text);
    // The translation was made for one kind of number, so a literal that parses as the other kind
    // is turned down.
    if (!n || n->isInteger != (p.kind == Param::Kind::Integer)) return false;
    if (n->isInteger) {
      p.integer = n->integer;
    } else {
      p.real = n->real;
    }
  }
  return true;
}

std::shared_ptr<ShapeEntry> ShapeCache::find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Moves the entry to the front as the latest used. splice() keeps list iterators valid, so the
  // index needs no update.
  order_.splice(order_.begin(), order_, it->second);
  return *it->second;
}

// Replaces an entry with the same key, which is how a stale one is renewed. A capacity of zero
// stores nothing.
void ShapeCache::put(std::shared_ptr<ShapeEntry> e) {
  if (capacity_ == 0) return;
  if (auto it = index_.find(e->key); it != index_.end()) {
    order_.erase(it->second);
    index_.erase(it);
  }
  order_.push_front(std::move(e));
  index_[order_.front()->key] = order_.begin();
  while (order_.size() > capacity_) {
    // The index goes first because the key is read from the entry that pop_back() lets go.
    index_.erase(order_.back()->key);
    order_.pop_back();
  }
}

void ShapeCache::clear() {
  index_.clear();
  order_.clear();
}

}  // namespace travex::host::sql
