// Translations kept by the statement's shape: its tokens with every string
// and number literal replaced by a placeholder of its kind, so that the
// statements of an import that differ only in their values are tokenized
// but neither parsed nor translated again. A shape is kept only when the
// translator bound each literal unchanged and no literal's value decided
// the text; a literal whose length the types depend on must keep it, one
// that fitted a column must still fit. Least recently used out.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/sql/engine/lru_cache.hpp"
#include "host/sql/parse/ast.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

struct ShapeEntry {
  std::string key;
  std::string_view cacheKey() const { return key; }
  bool usable = false;  // false: this shape always takes the full path
  unsigned long long generation = 0;
  Translation translation;
  struct Slot {
    std::size_t literal = 0;  // index into the shape's literals
    char sign = 0;            // a folded '-' or '+' before a number
  };
  std::vector<Slot> slots;      // one per parameter
  std::vector<int> lengths;     // per literal: characters it must have, -1 any
  std::vector<char> direct;     // per literal: assigned straight to a column (NULL may take its place)
  std::vector<char> anyNumber;  // per literal: a number whose form does not matter
};

// The key of a number literal's type, which follows its form (int,
// numeric(p, s), float), appended to key; digits without a sign.
void numberClass(std::string_view digits, std::string& key);

// The key of a DML statement's tokens and the indexes of its literal
// tokens (texts, numbers, binary values); false for anything else (DDL,
// SET, IF, calls, batches).
bool shapeKey(const std::vector<Token>& tokens, int dateFormat, std::string& key,
              std::vector<std::size_t>& literals);

// The entry for a freshly translated statement of that shape.
std::shared_ptr<ShapeEntry> makeShape(std::string key, const std::vector<Token>& tokens,
                                      const std::vector<std::size_t>& literals, const Statement& s,
                                      const Translation& t, unsigned long long generation);

// The parameters for other values of the shape, given the texts of its
// literals (as the tokens hold them); false when they do not fit. nulls,
// when given, marks literals whose value is NULL instead, which only a
// literal assigned straight to a column may be.
bool bindShape(const ShapeEntry& e, const std::vector<std::string_view>& literals, std::vector<Param>& params,
               const std::vector<char>* nulls = nullptr);

// A statement with parameter markers, for one key class of each of its
// values: the shape its text with the literals in has, and where each
// literal of that shape takes its text from.
struct BoundEntry {
  std::string key;
  std::string_view cacheKey() const { return key; }
  unsigned long long generation = 0;   // the schema's when the entry was made
  bool shaped = false;                 // false: the text is run with the literals in
  std::vector<int> value;              // per literal of the shape: the value's index, -1 when fixed
  std::vector<std::string> constants;  // per literal: its text when fixed by the statement
  // Literals whose length or form the shape depends on (texts that are not
  // simply assigned to a column, numbers whose form counts), and the shapes
  // by those lengths and forms.
  std::vector<std::size_t> measured;
  std::unordered_map<std::string, std::shared_ptr<ShapeEntry>> shapes;
};

// The key class of a bound value: its kind and, for a number, its sign
// (the sign is a token of its own). A number's form is keyed by
// numberForm() where the shape depends on it.
void valueClass(const SqlParam& value, std::string& key);
// A number value's form as shapeKey keys its literal.
void numberForm(const SqlParam& value, std::string& key);
// The text a bound value's literal token holds (its stand-in's for a
// NULL of a column kind).
std::string_view valueToken(const SqlParam& value);
// The values with a stand-in value of its kind for each NULL of a column
// kind (0, '', 0x): the text they make has the shape that binds NULL there.
SqlParams standIns(const SqlParams& values);

class ShapeCache : public LruCache<ShapeEntry> {
 public:
  explicit ShapeCache(std::size_t capacity = 2000) : LruCache(capacity) {}
};

class BoundCache : public LruCache<BoundEntry> {
 public:
  explicit BoundCache(std::size_t capacity = 2000) : LruCache(capacity) {}
};

}  // namespace travex::host::sql
