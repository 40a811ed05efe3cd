/*
 * Turns script text into ScriptAction values, stopping at the first bad line with an error that
 * names it. parseScript trims each line, drops blank and comment lines, and hands the rest to
 * tokenize, which splits off words and quoted texts and runs expandEnv on each one. The first
 * token is looked up in kVerbs, which also bounds the argument count; close and wait then have
 * their arguments turned into a tick count. No state is kept between calls.
 */
#include "host/ui/script.hpp"

#include <cstdlib>

#include "module/frame/text.hpp"

namespace travex::host {
namespace {

// An unset variable expands to nothing, and a "${" without a closing brace is copied as it stands.
// The scan resumes after the brace, so a value that itself contains "${X}" is not expanded again.
std::string expandEnv(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') {
      std::size_t end = s.find('}', i + 2);
      if (end != std::string_view::npos) {
        std::string name(s.substr(i + 2, end - i - 2));
        if (const char* v = std::getenv(name.c_str())) out += v;
        i = end + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Splits a line into words and quoted texts.
Result<std::vector<std::string>> tokenize(std::string_view line, int lineNo) {
  std::vector<std::string> out;
  std::size_t i = 0;
  auto where = [&] { return "line " + std::to_string(lineNo) + ": "; };
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          // An escape other than \n and \t yields the character itself, which covers \" and \\.
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          continue;
        }
        word += d;
      }
      if (!closed) return Status::error(where() + "missing closing '\"'");
      // Expansion comes after splitting, so a value with blanks or quotes stays one argument.
      out.push_back(expandEnv(word));
      continue;
    }
    // A quote inside a bare word is an ordinary character: a"b c gives the words a"b and c.
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.push_back(expandEnv(line.substr(start, i - start)));
  }
  return out;
}

bool parseCount(const std::string& s, int& n) {
  // At most nine digits keep the result at or below 999999999, which fits a 32-bit int. A sign or
  // blank is refused.
  if (s.empty() || s.size() > 9) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

struct VerbSpec {
  const char* word;
  ScriptVerb verb;
  std::size_t minArgs;
  std::size_t maxArgs;
};

// Close takes up to three arguments because "close after 3 ticks" arrives here as close;
// parseScript turns it into CloseAfter, which therefore has no row.
constexpr VerbSpec kVerbs[] = {
    {"press", ScriptVerb::Press, 1, 1},   {"key", ScriptVerb::Key, 1, 1},
    {"check", ScriptVerb::Check, 1, 1},   {"uncheck", ScriptVerb::Uncheck, 1, 1},
    {"choose", ScriptVerb::Choose, 1, 2}, {"activate", ScriptVerb::Activate, 1, 2},
    {"type", ScriptVerb::Type, 2, 2},     {"answer", ScriptVerb::Answer, 1, 1},
    {"file", ScriptVerb::File, 1, 1},     {"folder", ScriptVerb::Folder, 1, 1},
    {"cancel", ScriptVerb::Cancel, 0, 0}, {"close", ScriptVerb::Close, 0, 3},
    {"wait", ScriptVerb::Wait, 1, 2},
};

}  // namespace

bool isDialogAnswer(ScriptVerb verb) {
  return verb == ScriptVerb::Answer || verb == ScriptVerb::File || verb == ScriptVerb::Folder ||
         verb == ScriptVerb::Cancel;
}

Result<std::vector<ScriptAction>> parseScript(std::string_view text) {
  std::vector<ScriptAction> actions;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // One past the end stops the loop after the last line: for "a\nb", of size 3, pos goes 0, 2,
    // 4.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::string trimmed = text::trim(line);
    if (!trimmed.empty() && trimmed.back() == '\r') trimmed.pop_back();
    if (trimmed.empty() || trimmed[0] == '#') continue;
    auto tokens = tokenize(trimmed, lineNo);
    if (!tokens) return tokens.status();
    std::string word = text::lower(tokens->front());
    const VerbSpec* spec = nullptr;
    for (const auto& v : kVerbs) {
      if (word == v.word) spec = &v;
    }
    std::string where = "line " + std::to_string(lineNo) + ": ";
    if (!spec) return Status::error(where + "unknown action '" + tokens->front() + "'");
    ScriptAction a;
    a.verb = spec->verb;
    a.line = lineNo;
    // Taken before expansion, so a log line that echoes the source shows ${NAME} as written.
    a.source = trimmed;
    a.args.assign(tokens->begin() + 1, tokens->end());
    if (a.args.size() < spec->minArgs || a.args.size() > spec->maxArgs) {
      return Status::error(where + "wrong number of arguments for '" + word + "'");
    }
    if (a.verb == ScriptVerb::Close && !a.args.empty()) {
      // close after N [ticks]
      bool ok = text::lower(a.args[0]) == "after" && a.args.size() >= 2 && parseCount(a.args[1], a.count) &&
                (a.args.size() == 2 || text::lower(a.args[2]) == "ticks" || text::lower(a.args[2]) == "tick");
      if (!ok) return Status::error(where + "expected 'close' or 'close after N ticks'");
      a.verb = ScriptVerb::CloseAfter;
      a.args.clear();
    }
    if (a.verb == ScriptVerb::Wait) {
      bool ok = parseCount(a.args[0], a.count) &&
                (a.args.size() == 1 || text::lower(a.args[1]) == "ticks" || text::lower(a.args[1]) == "tick");
      if (!ok) return Status::error(where + "expected 'wait N'");
      a.args.clear();
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

}  // namespace travex::host
