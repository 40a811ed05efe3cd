/*
 * Checks an exchange file line by line and reports what it finds as events. ExchangeParser keeps a
 * state for the place in the file; feed takes each line in order and finish must follow the last
 * one. Column headers, rows and value blocks can span lines, so each has a rule object that keeps
 * its own progress and answers whether it needs more, is done or failed. Errors go through fail:
 * under Stop the parser then ignores further input, under Resync recover chooses a state from
 * which reading can go on.
 */
#include "module/exchange/exchange_parser.hpp"

#include <limits>

#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

constexpr std::size_t kShownChars = 60;

// The tail separator does not count here, so "&nbsp" in a value passes the parser.
bool holdsTag(std::string_view s) { return findReservedText(s, false).has_value(); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool hasNonBlank(std::string_view s) { return s.find_first_not_of(" \t") != std::string_view::npos; }

std::string quotedThen(std::string_view tag, std::string_view then) {
  std::string s = quoted(tag);
  s.append(then);
  return s;
}
std::string atStart(std::string_view tag) { return quotedThen(tag, " na początku linii"); }
std::string atEnd(std::string_view tag) { return quotedThen(tag, " na końcu linii"); }

// The line is always passed on, even when empty, because a null pointer tells formatError that the
// file has ended.
Status errorAt(int n, std::string_view expected, std::string_view line) {
  const std::string shown(line);
  return formatError(n, expected, &shown);
}

// Takes the name out of a module or table line. In "<HT><CENA>: EKSPORT TABELI CENA" the name
// starts at 5 and the colon is at 10, so the four characters from 5 are taken and the ">" at 9 is
// left out. The title after the colon is not compared with anything.
Result<std::string> parseNameLine(std::string_view line, int lineNumber, std::string_view tag,
                                  std::string_view expected) {
  if (!text::startsWith(line, tag) || line.size() <= tag.size() || line[tag.size()] != '<') {
    return errorAt(lineNumber, expected, line);
  }
  const std::size_t colon = line.find(':');
  const std::size_t from = tag.size() + 1;
  // The smallest accepted form has one name character and ">" before the colon, hence from + 2.
  // This also keeps the length computed below from wrapping under zero.
  if (colon == std::string_view::npos || colon < from + 2 || line[colon - 1] != '>') {
    return errorAt(lineNumber, expected, line);
  }
  std::string_view name = line.substr(from, colon - 1 - from);
  // A line such as "<HT><A>B>: ..." passes the tests above, since only the character before the
  // colon was looked at; the extra bracket is caught here.
  if (name.find_first_of("<>") != std::string_view::npos || name.empty() || isBlank(name.front()) ||
      isBlank(name.back())) {
    return errorAt(lineNumber, expected, line);
  }
  return std::string(name);
}

// The text between an opening and a closing tag that must make up the whole line.
bool exactlyTagged(std::string_view line, std::string_view open, std::string_view close,
                   std::string_view& inner) {
  // Tested first so that the two tags cannot share characters and the length of inner cannot wrap
  // below zero. An inner text of no characters is accepted, so callers that need one must test for
  // it.
  if (line.size() < open.size() + close.size()) return false;
  if (!text::startsWith(line, open) || !text::endsWith(line, close)) return false;
  inner = line.substr(open.size(), line.size() - open.size() - close.size());
  return true;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// "</DT>" found at end (npos: not on this line) must close the line: a
// value never holds the tag, so text after it is a damaged line.
bool endsBlock(std::string_view line, std::size_t end) {
  return end == std::string_view::npos || end + kTagValueEnd.size() == line.size();
}

std::string maxColumnsText() { return "najwyżej " + std::to_string(kMaxColumns) + " kolumn"; }

}  // namespace

// Built by appending: "\"" + std::string(...) trips a false -Wrestrict of g++ 12.
std::string quoted(std::string_view tag) {
  std::string s;
  s.reserve(tag.size() + 2);
  s += '"';
  s.append(tag);
  s += '"';
  return s;
}

// A null found means that the file ended where something was still expected. Otherwise the line is
// shown, cut to kShownChars characters, with "..." only when something was really cut off.
Status formatError(int line, std::string_view expected, const std::string* found) {
  std::string message = "Linia nr " + std::to_string(line) + ": oczekiwano " + std::string(expected);
  if (found == nullptr) {
    message += ", a plik się skończył";
  } else {
    std::string shown = text::left(*found, kShownChars);
    if (shown.size() < found->size()) shown += "...";
    message += ", jest \"" + shown + "\"";
  }
  return Status::error(std::move(message), kFormatError);
}

// --- single lines ------------------------------------------------------------

Result<std::string> parseModuleLine(std::string_view line, int lineNumber) {
  return parseNameLine(line, lineNumber, kTagModule, "\"<HM><NAZWA>: tytuł modułu\"");
}

Result<std::string> parseTableLine(std::string_view line, int lineNumber) {
  return parseNameLine(line, lineNumber, kTagTable, "\"<HT><NAZWA>: EKSPORT TABELI NAZWA\"");
}

// Three columns need a line like "<LT>010</LT>". The flags come back as text, one character per
// column in the order of the names; with no columns only "<LT></LT>" fits.
Result<std::string> parseColumnTypes(std::string_view line, int lineNumber, std::size_t columnCount) {
  std::string_view flags;
  if (!exactlyTagged(line, kTagTypes, kTagTypesEnd, flags) ||
      flags.find_first_not_of("01") != std::string_view::npos || flags.size() != columnCount) {
    return errorAt(lineNumber,
                   "\"<LT>\" i " + std::to_string(columnCount) +
                       " znaków \"0\" lub \"1\" (jeden na kolumnę) i \"</LT>\"",
                   line);
  }
  return std::string(flags);
}

// "0" is a valid count, "" and "07" are not. At most 18 digits are taken, so the largest value, 18
// nines, fits in 64 bits and the loop below cannot overflow.
Result<std::uint64_t> parseRowCount(std::string_view line, int lineNumber) {
  std::string_view digits;
  if (!exactlyTagged(line, kTagCount, kTagCountEnd, digits) || digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos ||
      (digits.size() > 1 && digits[0] == '0') || digits.size() > 18) {
    return errorAt(lineNumber, "\"<LR>\", liczby rekordów i \"</LR>\"", line);
  }
  std::uint64_t n = 0;
  for (char c : digits) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  return n;
}

// --- column header -------------------------------------------------------------

Step ColumnHeaderRule::fail(int n, std::string_view expected, std::string_view line) {
  error_ = errorAt(n, expected, line);
  return Step::Failed;
}

// The names are cleared because the same rule object serves one section after another.
Step ColumnHeaderRule::begin(std::string_view line, int n) {
  names_.clear();
  if (!text::startsWith(line, kTagColumns)) return fail(n, atStart(kTagColumns), line);
  return take(line, kTagColumns.size(), n);
}

Step ColumnHeaderRule::feed(std::string_view line, int n) { return take(line, 0, n); }

// Reads one line of a possibly wrapped header. "<HA> ID, NAZWA," adds two names and asks for more;
// the next line "KOD </HA>" adds the third and ends the header. An empty line adds nothing and
// also asks for more.
Step ColumnHeaderRule::take(std::string_view line, std::size_t pos, int n) {
  const std::size_t end = line.find(kTagColumnsEnd, pos);
  std::string_view rest =
      line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  // A missing "</HA>" must not swallow the lines of the next elements.
  if (holdsTag(rest)) return fail(n, quoted(kTagColumnsEnd), line);
  std::size_t from = 0;
  // Every comma closes a name; what follows the last comma is left for tail, which may only hold a
  // name when "</HA>" comes on this line.
  for (std::size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',', from)) {
    std::string_view name = trimmed(rest.substr(from, comma - from));
    if (name.empty()) return fail(n, "nazwy kolumny przed przecinkiem", line);
    names_.emplace_back(name);
    from = comma + 1;
  }
  std::string_view tail = trimmed(rest.substr(from));
  if (end != std::string_view::npos) {
    if (end + kTagColumnsEnd.size() != line.size()) {
      return fail(n, atEnd(kTagColumnsEnd), line);
    }
    // "<HA></HA>" is accepted as a header without columns, but once a name was read a comma right
    // before "</HA>" is an error.
    if (!tail.empty()) {
      names_.emplace_back(tail);
    } else if (!names_.empty()) {
      return fail(n, "nazwy ostatniej kolumny przed \"</HA>\"", line);
    }
    // The limit is 191: the 200 characters of the flag line less the 9 of its two tags.
    if (names_.size() > kMaxColumns) return fail(n, maxColumnsText(), line);
    return Step::Done;
  }
  // A wrapped header ends its lines with a comma; the last name comes before "</HA>".
  if (!tail.empty()) return fail(n, "\",\" albo \"</HA>\" po nazwie kolumny", line);
  // Tested on unfinished headers as well, so that one whose "</HA>" never comes cannot collect
  // names without end.
  if (names_.size() > kMaxColumns) return fail(n, maxColumnsText(), line);
  return Step::More;
}

Status ColumnHeaderRule::endOfFile(int n) const { return formatError(n, quoted(kTagColumnsEnd), nullptr); }

// --- value block ---------------------------------------------------------------

// Past 2 * maxChars + 2 characters (enough for doubled apostrophes) only
// whether anything but blanks follows is noted.
ValueBlockRule::ValueBlockRule(std::size_t maxChars, LongValue longValue)
    : maxChars_(maxChars),
      longValue_(longValue),
      cap_(maxChars > (std::numeric_limits<std::size_t>::max() - 2) / 2
               ? std::numeric_limits<std::size_t>::max()
               : 2 * maxChars + 2) {}

Step ValueBlockRule::fail(int n, std::string_view line) {
  error_ = errorAt(n, atEnd(kTagValueEnd), line);
  return Step::Failed;
}

// Appends text to the raw value, in which apostrophes are still doubled, up to cap_ characters.
// With a limit of 500 the cap is 1002: 501 pairs of apostrophes fit, one more than allowed, so
// finish can still see that the value is too long.
void ValueBlockRule::add(std::string_view piece) {
  // Leading blanks are dropped as they come.
  if (raw_.empty()) {
    // Only spaces and tabs are dropped. The CR LF that feed adds is not among them, so a value
    // that starts with a line break keeps it.
    const std::size_t from = piece.find_first_not_of(" \t");
    if (from == std::string_view::npos) return;
    piece = piece.substr(from);
  }
  // At the cap the text is no longer stored, which bounds memory; beyond_ remembers whether the
  // dropped part had any content, since blanks alone do not make a value too long.
  if (chars_ >= cap_) {
    beyond_ = beyond_ || hasNonBlank(piece);
    return;
  }
  const std::size_t cut = text::byteOffset(piece, cap_ - chars_);
  raw_.append(piece.substr(0, cut));
  chars_ += text::length(piece.substr(0, cut));
  if (cut < piece.size()) beyond_ = beyond_ || hasNonBlank(piece.substr(cut));
}

// Built in the reused buffer: pairs of apostrophes made single, trailing
// blanks dropped unless the text went on past the cap; longer than maxChars
// refused or cut.
Step ValueBlockRule::finish(int n, std::string_view line) {
  value_.clear();
  // "O''Neil" becomes "O'Neil". Pairs are taken from the left, so three apostrophes in a row give
  // two, and a single one stays as it is.
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    value_ += raw_[i];
    if (raw_[i] == '\'' && i + 1 < raw_.size() && raw_[i + 1] == '\'') ++i;
  }
  if (!beyond_) {
    while (!value_.empty() && isBlank(value_.back())) value_.pop_back();
  }
  const std::size_t cut = text::byteOffset(value_, maxChars_);
  // The length is compared after pairs are joined and trailing blanks are gone, so neither counts
  // against maxChars_.
  if (cut < value_.size() || beyond_) {
    if (longValue_ == LongValue::Refuse) {
      error_ = errorAt(n, "wartości najwyżej " + std::to_string(maxChars_) + " znaków", line);
      return Step::Failed;
    }
    value_.resize(cut);
  }
  return Step::Done;
}

Step ValueBlockRule::begin(std::string_view line, int n) {
  if (!text::startsWith(line, kTagValue)) {
    error_ = errorAt(n, atStart(kTagValue), line);
    return Step::Failed;
  }
  const std::size_t from = kTagValue.size();
  const std::size_t end = line.find(kTagValueEnd, from);
  std::string_view piece =
      line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  if (holdsTag(piece) || !endsBlock(line, end)) return fail(n, line);
  // The size is in bytes, which is never less than the number of characters, so a value over the
  // limit cannot pass here; a value near the limit with multi-byte characters merely takes the
  // longer way through add and finish.
  if (end != std::string_view::npos && !piece.empty() && !isBlank(piece.front()) && !isBlank(piece.back()) &&
      piece.size() <= maxChars_ && piece.find('\'') == std::string_view::npos) {
    // Most values: one line, nothing to undo; the buffer is reused.
    value_.assign(piece);
    return Step::Done;
  }
  raw_.clear();
  chars_ = 0;
  beyond_ = false;
  add(piece);
  if (end != std::string_view::npos) return finish(n, line);
  // The whole line is counted, with its "<DT>": 4 characters of tag and 71 of text make the 75 at
  // which the next line follows directly.
  previousChars_ = text::length(line);
  return Step::More;
}

// Takes a further line of an open block. After a short first line "<DT>ab", the line "cd</DT>"
// gives "ab", CR LF, "cd". A "</DT>" standing alone adds nothing after a full line, but after a
// short one it leaves a value that ends with a line break.
Step ValueBlockRule::feed(std::string_view line, int n) {
  const std::size_t end = line.find(kTagValueEnd);
  std::string_view piece = line.substr(0, end);
  // Tested before anything is added: a tag here, even a new "<DT>", means that the block lost its
  // end, and the lines after it must not be taken as text.
  if (holdsTag(piece) || !endsBlock(line, end)) return fail(n, line);
  // A short line ended where the value had a line break.
  if (previousChars_ < kValueLineChars) add(kLineEnd);
  add(piece);
  if (end != std::string_view::npos) return finish(n, line);
  previousChars_ = text::length(line);
  return Step::More;
}

Status ValueBlockRule::endOfFile(int n) const { return formatError(n, quoted(kTagValueEnd), nullptr); }

// --- row -------------------------------------------------------------------------

void RowRule::begin(std::size_t columns) {
  columns_ = columns;
  blocks_ = 0;
  inBlock_ = false;
}

std::string RowRule::expectedValue() const {
  return "\"<DT>\" wartości kolumny " + std::to_string(blocks_ + 1) + " z " + std::to_string(columns_);
}

std::string RowRule::expectedEnd() const {
  return quoted(kTagRowEnd) + " po " + std::to_string(columns_) + " wartościach";
}

// Turns the block's answer into the row's. blocks_ counts finished values only, so it moves on
// when a block ends and not when it starts.
RowRule::Line RowRule::valueStep(Step step) {
  switch (step) {
    case Step::More:
      return Line::More;
    case Step::Done:
      inBlock_ = false;
      ++blocks_;
      return Line::Value;
    case Step::Failed:
      break;
  }
  error_ = block_.error();
  return Line::Failed;
}

// While a block is open the line belongs to it, whatever it holds. Between blocks, unlike between
// the elements of a section, not even an empty line is accepted: each line must open the next
// value or, after the last one, be "</EL>".
RowRule::Line RowRule::feed(std::string_view line, int n) {
  if (inBlock_) return valueStep(block_.feed(line, n));
  if (blocks_ < columns_) {
    if (!holds(line, kTagValue)) {
      error_ = errorAt(n, expectedValue(), line);
      return Line::Failed;
    }
    inBlock_ = true;
    return valueStep(block_.begin(line, n));
  }
  if (line != kTagRowEnd) {
    error_ = errorAt(n, expectedEnd(), line);
    // Sets the count of a row with a value too many above columns_; in the other failures it stays
    // at or below it.
    if (holds(line, kTagValue)) blocks_ = columns_ + 1;
    return Line::Failed;
  }
  return Line::Done;
}

Status RowRule::endOfFile(int n) const {
  if (inBlock_) return block_.endOfFile(n);
  return formatError(n, blocks_ < columns_ ? expectedValue() : expectedEnd(), nullptr);
}

// --- the file ----------------------------------------------------------------------

ExchangeParser::ExchangeParser(ExchangeEvents& events, ParseFrom from, std::size_t maxValueChars,
                               OnError onError)
    : events_(events), onError_(onError), row_(maxValueChars) {
  // Starts as if "<ED>", the header group and "<HM>" had been read, so that the first line may be
  // a table line. With the module and the export marked open, finish still expects both to be
  // closed.
  if (from == ParseFrom::TableSections) {
    exportOpen_ = exportSeen_ = moduleOpen_ = headerSeen_ = true;
    modules_ = 1;
  }
}

namespace {

// Lines that stand only between table sections: a section or the header
// group that meets one has ended without its end.
bool standsBetween(std::string_view line) {
  // "</HT>" and "</HG>" are not in this list: they end the very part that is being skipped, and
  // skipLine tests for them itself.
  for (std::string_view tag : {kTagTable, kTagModule, kTagModuleEnd, kTagStart, kTagStartEnd, kTagHeader}) {
    if (holds(line, tag)) return true;
  }
  return false;
}

}  // namespace

// Records an error and, under Resync, asks feed to call recover. Only the first error of a line is
// reported, because recovery may read the same line again in another state; a later one still sets
// pending_, so its recovery runs too. Errors at the end of the file are each reported, and nothing
// is left to recover there.
void ExchangeParser::fail(ParseErrorKind kind, int n, std::string_view line, Status status, bool endOfFile) {
  if (onError_ == OnError::Stop) failed_ = true;
  if (!lineFailed_ || endOfFile) {
    ++errors_;
    error_.kind = kind;
    error_.line = n;
    error_.endOfFile = endOfFile;
    error_.text.assign(line);
    error_.status = std::move(status);
    events_.onError(error_);
  }
  lineFailed_ = true;
  if (onError_ == OnError::Resync && !endOfFile) {
    pending_ = true;
    pendingKind_ = kind;
  }
}

void ExchangeParser::fail(ParseErrorKind kind, int n, std::string_view line, std::string_view expected) {
  fail(kind, n, line, errorAt(n, expected, line));
}

void ExchangeParser::failAtEnd(ParseErrorKind kind, int n, std::string_view expected) {
  fail(kind, n, {}, formatError(n, expected, nullptr), true);
}

std::string ExchangeParser::afterRows() const {
  return quoted(kTagTableEnd) + " po " + std::to_string(declared_) + " rekordach";
}

std::string ExchangeParser::expectedBetween() const {
  if (moduleOpen_) return "\"<HT>\" albo \"</HM>\"";
  if (exportOpen_) return "\"<HM>\" albo \"</ED>\"";
  return exportSeen_ ? "końca pliku" : quoted(kTagStart);
}

// Once an error under Stop or a call of finish has ended the parse, further lines are ignored.
void ExchangeParser::feed(std::string_view line, int n, bool cut) {
  if (failed_ || finished_) return;
  lineFailed_ = false;
  // What a cut line held past the limit is lost: never read on as if whole.
  if (cut) {
    // Under Resync lineFailed_ stays set after this, so whatever else the shortened line breaks is
    // recovered from without a second report.
    fail(ParseErrorKind::LineTooLong, n, line, "linii najwyżej " + std::to_string(kMaxLineChars) + " znaków");
    if (failed_) return;
    pending_ = false;
    // Resync: a row loses the rest of the line, so the row is passed over;
    // elsewhere what is left of the line is read as it stands.
    if (state_ == State::InRow) {
      state_ = State::SkipRow;
      return;
    }
  }
  dispatch(line, n);
  // A recovery can fail in turn, so pending_ is cleared before each one. A nameless "<HM>" line
  // inside a column header takes three: the section is dropped, the open module is closed, and the
  // bad module line is accepted without a name. One error is reported for all of it.
  while (pending_) {
    pending_ = false;
    recover(pendingKind_, line, n);
  }
}

void ExchangeParser::dispatch(std::string_view line, int n) {
  switch (state_) {
    case State::Between:
      return betweenLine(line, n);
    case State::Header:
      return headerLine(line, n);
    case State::SkipHeader:
    case State::SkipSection:
    case State::SkipRow:
      return skipLine(line, n);
    default:
      return sectionLine(line, n);
  }
}

// Resets everything that belongs to a single section. table_ must already hold the name, as it is
// passed on with the event.
void ExchangeParser::openTable(int n) {
  columns_ = 0;
  declared_ = 0;
  rows_ = 0;
  countKnown_ = true;
  countReported_ = false;
  state_ = State::SectionLine;
  events_.onTableBegin(table_, n);
}

void ExchangeParser::openModule(std::string_view line, int n) {
  auto name = parseModuleLine(line, n);
  if (!name) return fail(ParseErrorKind::BadModuleLine, n, line, name.status());
  moduleOpen_ = true;
  ++modules_;
  events_.onModuleBegin(*name, n);
}

// Handles lines outside sections and the header group. Each tag is first looked for anywhere in
// the line and only then held to its place, so that a misplaced tag gets its own message instead
// of passing for plain text.
void ExchangeParser::betweenLine(std::string_view line, int n) {
  if (holds(line, kTagTable)) {
    auto name = parseTableLine(line, n);
    if (!name) return fail(ParseErrorKind::BadTableLine, n, line, name.status());
    // Stored before the module test, because recovery from TableOutsideModule opens the section
    // under this name.
    table_ = std::move(*name);
    if (!moduleOpen_) return fail(ParseErrorKind::TableOutsideModule, n, line, "\"<HT>\" wewnątrz modułu");
    return openTable(n);
  }
  if (holds(line, kTagStartEnd)) {
    if (!exportOpen_) return fail(ParseErrorKind::EndWithoutStart, n, line, "\"</ED>\" po \"<ED>\"");
    if (!text::startsWith(line, kTagStartEnd))
      return fail(ParseErrorKind::BadLine, n, line, atStart(kTagStartEnd));
    // An open module is not tested here; if one was left open, finish reports it.
    exportOpen_ = false;
    events_.onEnd(n);
    return;
  }
  if (holds(line, kTagStart)) {
    // exportSeen_ stays set after "</ED>", so a second export in the same file is refused as well.
    if (exportOpen_ || exportSeen_) {
      return fail(ParseErrorKind::SecondStart, n, line, "jednego początku eksportu \"<ED>\"");
    }
    if (!text::startsWith(line, kTagStart)) return fail(ParseErrorKind::BadLine, n, line, atStart(kTagStart));
    exportOpen_ = exportSeen_ = true;
    events_.onStart(n);
    return;
  }
  if (holds(line, kTagModuleEnd)) {
    if (!moduleOpen_) return fail(ParseErrorKind::ModuleEndWithoutModule, n, line, "\"</HM>\" po \"<HM>\"");
    if (line != kTagModuleEnd) return fail(ParseErrorKind::BadLine, n, line, "linii \"</HM>\"");
    moduleOpen_ = false;
    events_.onModuleEnd(n);
    return;
  }
  if (holds(line, kTagModule)) {
    if (moduleOpen_)
      return fail(ParseErrorKind::ModuleInModule, n, line, "\"</HM>\" przed następnym modułem");
    if (!exportOpen_) return fail(ParseErrorKind::ModuleOutsideExport, n, line, "modułu po \"<ED>\"");
    return openModule(line, n);
  }
  if (holds(line, kTagHeader)) {
    if (headerSeen_ || modules_ > 0) {
      return fail(ParseErrorKind::BadHeaderGroup, n, line, "nagłówka \"<HG>\" raz, przed pierwszym modułem");
    }
    if (!text::startsWith(line, kTagHeader))
      return fail(ParseErrorKind::BadHeaderGroup, n, line, atStart(kTagHeader));
    headerSeen_ = true;
    headerLines_ = 0;
    state_ = State::Header;
    // The opening line is also the group's first text line, so it is read again as such; "</HG>"
    // may even stand on it.
    return headerLine(line, n);
  }
  if (holdsTag(line)) return fail(ParseErrorKind::TagOutsideSection, n, line, expectedBetween());
  if (!line.empty()) fail(ParseErrorKind::BadLine, n, line, "pustej linii albo " + expectedBetween());
}

void ExchangeParser::headerLine(std::string_view line, int n) {
  ++headerLines_;
  std::string_view body = line;
  // The group's own "<HG>" is taken off first, otherwise the test for tags below would refuse
  // every opening line.
  if (headerLines_ == 1) body = body.substr(body.find(kTagHeader) + kTagHeader.size());
  const std::size_t end = body.find(kTagHeaderEnd);
  if (holdsTag(body.substr(0, end)) ||
      (end != std::string_view::npos && end + kTagHeaderEnd.size() != body.size())) {
    return fail(ParseErrorKind::BadHeaderGroup, n, line, atEnd(kTagHeaderEnd));
  }
  if (end == std::string_view::npos && headerLines_ >= kMaxHeaderLines) {
    return fail(ParseErrorKind::BadHeaderGroup, n, line,
                "\"</HG>\" najwyżej w " + std::to_string(kMaxHeaderLines) + ". wierszu nagłówka");
  }
  // Sent only after the checks, so that a refused line never reaches the receiver as header text.
  events_.onHeaderLine(line, n);
  if (end != std::string_view::npos) {
    state_ = State::Between;
    events_.onHeaderEnd(n);
  }
}

// Counts the row before its content is read: rows are numbered from 1, and a row that turns out
// damaged still counts toward the declared number.
void ExchangeParser::beginRow(int n) {
  ++rows_;
  row_.begin(columns_);
  state_ = State::InRow;
  events_.onRowBegin(rows_, n);
}

void ExchangeParser::endTable(int n) {
  state_ = State::Between;
  events_.onTableEnd(n);
}

// Walks a section through its fixed order: column names, flags, row count, rows, end. Empty lines
// are accepted between these elements. A foreign tag means that the expected element is missing;
// other text is a BadLine, after which Resync keeps the state, so the element may still come.
void ExchangeParser::sectionLine(std::string_view line, int n) {
  switch (state_) {
    case State::Between:
    case State::Header:
    case State::SkipHeader:
    case State::SkipSection:
    case State::SkipRow:
      return;
    case State::SectionLine:
    case State::Columns: {
      Step step = Step::More;
      if (state_ == State::Columns) {
        step = header_.feed(line, n);
      } else if (holds(line, kTagColumns)) {
        state_ = State::Columns;
        step = header_.begin(line, n);
      } else {
        if (holdsTag(line)) return fail(ParseErrorKind::MissingColumnHeader, n, line, quoted(kTagColumns));
        if (!line.empty()) fail(ParseErrorKind::BadLine, n, line, quoted(kTagColumns));
        return;
      }
      if (step == Step::Failed) return fail(ParseErrorKind::BadColumnHeader, n, line, header_.error());
      if (step == Step::Done) {
        // This count sets the number of flags and the number of values that every row of the
        // section must have.
        columns_ = header_.names().size();
        state_ = State::Types;
        events_.onColumns(header_.names(), n);
      }
      return;
    }
    case State::Types:
      if (holds(line, kTagTypes)) {
        auto flags = parseColumnTypes(line, n, columns_);
        if (!flags) return fail(ParseErrorKind::BadColumnTypes, n, line, flags.status());
        state_ = State::Count;
        events_.onColumnTypes(*flags, n);
      } else if (holdsTag(line)) {
        fail(ParseErrorKind::MissingColumnTypes, n, line, quoted(kTagTypes));
      } else if (!line.empty()) {
        fail(ParseErrorKind::BadLine, n, line, quoted(kTagTypes));
      }
      return;
    case State::Count:
      if (holds(line, kTagCount)) {
        auto count = parseRowCount(line, n);
        if (!count) return fail(ParseErrorKind::BadRowCount, n, line, count.status());
        declared_ = *count;
        rows_ = 0;
        state_ = State::Rows;
        events_.onRowCount(declared_, n);
      } else if (holdsTag(line)) {
        fail(ParseErrorKind::MissingRowCount, n, line, quoted(kTagCount));
      } else if (!line.empty()) {
        fail(ParseErrorKind::BadLine, n, line, quoted(kTagCount));
      }
      return;
    case State::Rows: {
      // When the count line could not be read, more is always true and "</HT>" is accepted after
      // any number of rows.
      const bool more = !countKnown_ || rows_ < declared_;
      const std::string_view wanted = more ? kTagRow : kTagTableEnd;
      if ((holds(line, kTagRow) || holds(line, kTagTableEnd)) && line != kTagRow && line != kTagTableEnd) {
        std::string expected = "linii ";
        expected += quoted(wanted);
        return fail(ParseErrorKind::BadSectionTag, n, line, expected);
      }
      if (holds(line, kTagRow)) {
        // With 2 declared and 5 present, Resync reports the third "<SL>" once; countReported_ then
        // lets rows 3 to 5 be read without further errors.
        if (!more && !countReported_) return fail(ParseErrorKind::RowCountDiffers, n, line, afterRows());
        return beginRow(n);
      }
      if (holds(line, kTagTableEnd)) {
        if (countKnown_ && rows_ < declared_) {
          return fail(ParseErrorKind::RowCountDiffers, n, line, quoted(kTagRow));
        }
        return endTable(n);
      }
      if (holdsTag(line)) {
        fail(ParseErrorKind::BadSectionTag, n, line, more ? quoted(kTagRow) : afterRows());
      } else if (!line.empty()) {
        fail(ParseErrorKind::BadLine, n, line, more ? quoted(kTagRow) : afterRows());
      }
      return;
    }
    case State::InRow:
      switch (row_.feed(line, n)) {
        case RowRule::Line::More:
          return;
        case RowRule::Line::Value:
          // Values are passed on as they are completed. A receiver must not count a row as whole
          // before onRowEnd, which does not come for a row that fails later on.
          events_.onValue(row_.column(), row_.value());
          return;
        case RowRule::Line::Done:
          state_ = State::Rows;
          events_.onRowEnd(n);
          return;
        case RowRule::Line::Failed:
          return fail(ParseErrorKind::BadRow, n, line, row_.error());
      }
      return;
  }
}

// Passes over the lines of a damaged part; only Resync leads here. The end of a skipped header
// group or section sends no event, so receivers cannot expect an end for everything that began.
void ExchangeParser::skipLine(std::string_view line, int n) {
  switch (state_) {
    case State::SkipHeader:
      if (holds(line, kTagHeaderEnd)) {
        state_ = State::Between;
      } else if (standsBetween(line) || ++headerLines_ > kMaxHeaderLines) {
        again(line, n);
      }
      return;
    case State::SkipSection:
      // A line holding both "</HT>" and the start of something new goes to the other branch, so
      // that the new part is not lost.
      if (holds(line, kTagTableEnd) && !standsBetween(line)) {
        state_ = State::Between;
      } else if (standsBetween(line)) {
        again(line, n);
      }
      return;
    case State::SkipRow:
      if (line == kTagRowEnd) {
        state_ = State::Rows;
      } else if (standsBetween(line)) {
        again(line, n);
      } else if (holds(line, kTagRow) || holds(line, kTagTableEnd)) {
        // The row has lost its "</EL>", but a new row or the table's end shows where reading can
        // go on; the same line is read as such.
        state_ = State::Rows;
        sectionLine(line, n);
      }
      return;
    default:
      return;
  }
}

// Gives up the current part, without an end event, and reads the line as one between sections.
void ExchangeParser::again(std::string_view line, int n) {
  state_ = State::Between;
  betweenLine(line, n);
}

// Resync: what the parse makes of a line that has just had its error. The
// state is still the one the line was read in.
void ExchangeParser::recover(ParseErrorKind kind, std::string_view line, int n) {
  using Kind = ParseErrorKind;
  switch (kind) {
    case Kind::BadTableLine:
      // The section cannot be named: its lines are passed over.
      state_ = State::SkipSection;
      return;
    case Kind::TableOutsideModule:
      // The section is opened all the same, so its rows can be read and checked although no module
      // holds it.
      return openTable(n);
    case Kind::SecondStart:
    case Kind::EndWithoutStart:
    case Kind::ModuleEndWithoutModule:
    case Kind::LineTooLong:
      return;
    case Kind::ModuleInModule:
      // The open module is ended on behalf of the missing "</HM>", so that the receiver sees its
      // end before the next one begins.
      moduleOpen_ = false;
      events_.onModuleEnd(n);
      return openModule(line, n);
    case Kind::ModuleOutsideExport:
      return openModule(line, n);
    case Kind::BadModuleLine:
      // A module without a name: its sections are still read.
      moduleOpen_ = true;
      ++modules_;
      return;
    case Kind::BadLine:
      // Inside a section the line is simply passed over and the state stays.
      if (state_ != State::Between) return;
      // A tag not at the start of its line, or "</HM>" with more on the line.
      if (holds(line, kTagStartEnd)) {
        exportOpen_ = false;
        events_.onEnd(n);
      } else if (holds(line, kTagStart)) {
        exportOpen_ = exportSeen_ = true;
        events_.onStart(n);
      } else if (holds(line, kTagModuleEnd)) {
        moduleOpen_ = false;
        events_.onModuleEnd(n);
      }
      return;
    case Kind::BadHeaderGroup:
      if (state_ == State::Between) {
        // A second group, or one out of place: passed over to its end.
        headerLines_ = 1;
        if (!holds(line, kTagHeaderEnd)) state_ = State::SkipHeader;
        return;
      }
      // Only what follows the group's own "<HG>" is tested on its first line; with the tag
      // included, that line would always look like the start of something new.
      if (standsBetween(line.substr(headerLines_ == 1 ? line.find(kTagHeader) + kTagHeader.size() : 0))) {
        return again(line, n);
      }
      // Text after "</HG>" ends the group all the same; a group too long
      // is passed over to its end.
      if (holds(line, kTagHeaderEnd)) {
        state_ = State::Between;
        events_.onHeaderEnd(n);
      } else {
        state_ = State::SkipHeader;
      }
      return;
    case Kind::TagOutsideSection:
      // The section's own line is missing: its lines are passed over.
      state_ = State::SkipSection;
      return;
    case Kind::MissingColumnHeader:
    case Kind::BadColumnHeader:
    case Kind::MissingColumnTypes:
    case Kind::MissingRowCount:
      if (standsBetween(line)) return again(line, n);
      // Without column names or a count line in its place the rows cannot be read in order, so the
      // section is passed over.
      state_ = State::SkipSection;
      return;
    case Kind::BadColumnTypes:
      // The flags are not needed to read the rows, so a damaged flag line does not cost the
      // section.
      state_ = State::Count;
      return;
    case Kind::BadRowCount:
      countKnown_ = false;
      rows_ = 0;
      state_ = State::Rows;
      return;
    case Kind::RowCountDiffers:
      // A surplus row is read like the others; with too few rows the line is "</HT>", and the
      // table ends normally.
      if (holds(line, kTagRow)) {
        countReported_ = true;
        return beginRow(n);
      }
      return endTable(n);
    case Kind::BadSectionTag:
      if (standsBetween(line)) return again(line, n);
      if (holds(line, kTagRow)) {
        if (countKnown_ && rows_ >= declared_ && !countReported_) {
          countReported_ = true;  // reported with the damage
        }
        return beginRow(n);
      }
      if (holds(line, kTagTableEnd)) return endTable(n);
      // Another tag, such as a stray "<DT>", is taken as the rest of a row whose "<SL>" is
      // missing.
      state_ = State::SkipRow;
      return;
    case Kind::BadRow:
      if (standsBetween(line)) return again(line, n);
      state_ = State::Rows;
      if (holds(line, kTagRow) || holds(line, kTagTableEnd)) return sectionLine(line, n);
      // A row of three columns with two values fails at its "</EL>", which already ends it, so
      // reading goes on with the next row. After a failure on other lines the rest of the row is
      // passed over.
      if (line != kTagRowEnd) state_ = State::SkipRow;
      return;
    case Kind::UnfinishedTable:
    case Kind::UnfinishedHeader:
    case Kind::UnclosedModule:
    case Kind::MissingEnd:
    case Kind::NoModules:
      return;
  }
}

// Must be called once after the last line; a second call does nothing. What is still open decides
// the errors: first the section or header group, then the module, the export and the absence of
// modules. Under Stop only the first is reported.
void ExchangeParser::finish(int n) {
  if (failed_ || finished_) return;
  finished_ = true;
  lineFailed_ = false;
  switch (state_) {
    case State::Between:
      break;
    case State::Header:
    case State::SkipHeader:
      failAtEnd(ParseErrorKind::UnfinishedHeader, n, quoted(kTagHeaderEnd));
      break;
    case State::SectionLine:
      failAtEnd(ParseErrorKind::UnfinishedTable, n, quoted(kTagColumns));
      break;
    case State::Columns:
      fail(ParseErrorKind::UnfinishedTable, n, {}, header_.endOfFile(n), true);
      break;
    case State::Types:
      failAtEnd(ParseErrorKind::UnfinishedTable, n, quoted(kTagTypes));
      break;
    case State::Count:
      failAtEnd(ParseErrorKind::UnfinishedTable, n, quoted(kTagCount));
      break;
    case State::Rows:
      failAtEnd(ParseErrorKind::UnfinishedTable, n,
                countKnown_ && rows_ < declared_ ? quoted(kTagRow) : quoted(kTagTableEnd));
      break;
    case State::InRow:
      fail(ParseErrorKind::UnfinishedTable, n, {}, row_.endOfFile(n), true);
      break;
    case State::SkipSection:
    case State::SkipRow:
      failAtEnd(ParseErrorKind::UnfinishedTable, n, quoted(kTagTableEnd));
      break;
  }
  if (failed_) return;
  // Resync: what the file's end leaves open is reported from the outside in.
  state_ = State::Between;
  // Taken after the switch, so that errors reported earlier do not hold back onFileEnd; only those
  // found from here on do.
  const std::uint64_t before = errors_;
  if (moduleOpen_) failAtEnd(ParseErrorKind::UnclosedModule, n, quoted(kTagModuleEnd));
  if (failed_) return;
  moduleOpen_ = false;
  // A file without "<ED>" is reported here too, so an empty file under Resync gives this error and
  // the one for absent modules.
  if (exportOpen_ || !exportSeen_) failAtEnd(ParseErrorKind::MissingEnd, n, quoted(kTagStartEnd));
  if (failed_) return;
  if (modules_ == 0) failAtEnd(ParseErrorKind::NoModules, n, "modułu \"<HM>\"");
  if (failed_ || errors_ != before) return;
  events_.onFileEnd(n);
}

}  // namespace travex::exchange
