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

#include "host/sql/parse/ast.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator.hpp"

namespace travex::host::sql {

struct ShapeEntry {
  std::string key;
  bool usable = false;  // false: this shape always takes the full path
  unsigned long long generation = 0;
  Translation translation;
  struct Slot {
    std::size_t literal = 0;  // index into the shape's literals
    char sign = 0;            // a folded '-' or '+' before a number
  };
  std::vector<Slot> slots;   // one per parameter
  std::vector<int> lengths;  // per literal: characters it must have, -1 any
};

// The key of a DML statement's tokens and the indexes of its literal
// tokens; false for anything else (DDL, SET, IF, calls, batches).
bool shapeKey(const std::vector<Token>& tokens, int dateFormat, std::string& key,
              std::vector<std::size_t>& literals);

// The entry for a freshly translated statement of that shape.
std::shared_ptr<ShapeEntry> makeShape(std::string key, const std::vector<Token>& tokens,
                                      const std::vector<std::size_t>& literals, const Statement& s,
                                      const Translation& t, unsigned long long generation);

// The parameters for other values of the shape; false when they do not fit.
bool bindShape(const ShapeEntry& e, const std::vector<Token>& tokens,
               const std::vector<std::size_t>& literals, std::vector<Param>& params);

class ShapeCache {
 public:
  explicit ShapeCache(std::size_t capacity = 300) : capacity_(capacity) {}
  std::shared_ptr<ShapeEntry> find(const std::string& key);
  void put(std::shared_ptr<ShapeEntry> e);
  void clear();

 private:
  std::size_t capacity_;
  std::list<std::shared_ptr<ShapeEntry>> order_;  // most recent first
  std::unordered_map<std::string_view, std::list<std::shared_ptr<ShapeEntry>>::iterator> index_;
};

}  // namespace travex::host::sql
