// Typed SQL text: what can become SQL and what cannot. The refusals are
// checked by the compiler: a text known only at run time has no way into
// Sql, SqlName or SqlId, and the runner takes nothing else.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "module/kernel/sql_runner.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex {
namespace {

// No run-time text converts, explicitly or implicitly.
template <typename T>
constexpr bool kRefusesRuntimeText =
    !std::is_constructible_v<T, std::string> && !std::is_constructible_v<T, const std::string&> &&
    !std::is_constructible_v<T, std::string_view> && !std::is_constructible_v<T, const char*> &&
    !std::is_constructible_v<T, char*> && !std::is_convertible_v<std::string, T> &&
    !std::is_convertible_v<std::string_view, T> && !std::is_convertible_v<const char*, T>;

// The trait tries construction from strings, views and both pointer kinds, and also implicit
// conversion, because an explicit constructor would pass a convertibility check alone. A
// constructor added for any of them stops this file from compiling.
static_assert(kRefusesRuntimeText<Sql>);
static_assert(kRefusesRuntimeText<SqlName>);
static_assert(kRefusesRuntimeText<SqlId>);
// Assignment needs its own check: a class can have an assignment operator for strings even when no
// constructor takes one.
static_assert(!std::is_assignable_v<Sql&, std::string>);

// A program literal does convert.
static_assert(std::is_convertible_v<const char (&)[7], Sql>);
// An array of 6 is five characters and the terminator, as in "KRAJE". A literal keeps its length
// in its type, which a run-time pointer has lost; that difference separates what is accepted from
// what is refused.
static_assert(std::is_convertible_v<const char (&)[6], SqlName>);
// Names and ids pass wherever a const Sql& is expected, so functions taking Sql need no overload
// for them.
static_assert(std::is_convertible_v<SqlName, const Sql&>);
static_assert(std::is_convertible_v<SqlId, const Sql&>);

// Joining takes SQL only: a string on either side does not compile.
template <typename A, typename B>
concept Joinable = requires(A a, B b) {
  a + b;
};
static_assert(Joinable<Sql, Sql>);
static_assert(Joinable<Sql, SqlId>);
static_assert(Joinable<Sql, SqlName>);
// Both operand orders are checked, since operator+ could be overloaded for a string on either
// side.
static_assert(!Joinable<Sql, std::string>);
static_assert(!Joinable<std::string, Sql>);
static_assert(!Joinable<Sql, std::string_view>);
static_assert(!Joinable<Sql, const char*>);
static_assert(!Joinable<const char*, SqlId>);
template <typename T>
concept Appendable = requires(Sql a, SqlList l, T b) {
  // The concept holds only if += and SqlList::add both take the type; it is false as soon as one
  // of them refuses.
  a += b;
  l.add(b);
};
static_assert(Appendable<Sql>);
static_assert(!Appendable<std::string>);
static_assert(!Appendable<std::string_view>);
static_assert(!Appendable<const char*>);

// The runner takes SQL only.
template <typename T>
concept Runnable = requires(T s) {
  sql::exec(s);
};
template <typename T>
concept Askable = requires(T s) {
  sql::funcSql(s);
  sql::execSql(s);
};
template <typename T>
concept Queryable = requires(SqlGateway& g, T s) {
  // The forms that take a gateway are separate functions, so they are checked apart from exec,
  // funcSql and execSql.
  sql::query(g, s);
  sql::execute(g, s);
};
static_assert(Runnable<Sql> && Askable<Sql> && Queryable<Sql>);
static_assert(Runnable<SqlId> && Runnable<SqlName>);
static_assert(!Runnable<std::string> && !Runnable<std::string_view> && !Runnable<const char*>);
static_assert(!Askable<std::string> && !Askable<std::string_view> && !Askable<const char*>);
static_assert(!Queryable<std::string> && !Queryable<std::string_view> && !Queryable<const char*>);

// Each case compares the text with its values written in place. Quoting doubles an inner
// apostrophe, so the text that tries to close the string early stays inside one SQL string.
TEST(SqlText, LiteralsAndJoins) {
  struct Case {
    Sql sql;
    std::string_view text;
  };
  // Initialising with = uses the implicit conversion from a literal, the way callers pass table
  // names.
  const SqlName table = "KRAJE";
  const Case cases[] = {
      {Sql(), ""},
      {Sql("SELECT 1"), "SELECT 1"},
      {Sql::quoted("O'Brien"), "'O''Brien'"},
      {Sql::quoted("x'); DROP TABLE ARTYKUL; --"), "'x''); DROP TABLE ARTYKUL; --'"},
      {Sql::quoted(""), "''"},
      {Sql::integer(-42), "-42"},
      {Sql::null(), "NULL"},
      {"SELECT * FROM " + Sql(table) + " WHERE ID=" + SqlId::of(7), "SELECT * FROM KRAJE WHERE ID=7"},
      {Sql("A") + "" + "B", "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sql.literalText(), c.text);
}

// Accepted are an optional minus, digits and a point with digits on both sides, or 0x with hex
// digits, of which there may be none. The accepted text is kept as written: 12.50 does not become
// 12.5.
TEST(SqlText, DecimalAcceptsOnlyPlainNumbers) {
  for (std::string_view ok : {"0", "-12", "12.50", "0.5", "123456789012345678", "0x1F", "0XAB", "0x"}) {
    auto sql = Sql::decimal(std::string(ok));
    ASSERT_TRUE(sql) << ok;
    EXPECT_EQ(sql->literalText(), ok);
  }
  for (std::string_view bad :
       {"", "-", "+1", "1.", ".5", "1e5", "12abc", "5 OR 1=1", "1,5", "0xZ", " 1", "0x1;"}) {
    EXPECT_FALSE(Sql::decimal(std::string(bad))) << bad;
  }
}

// An id takes the same signed and fractional numbers as a decimal but no hex form. A default id is
// 0, not empty or NULL.
TEST(SqlText, IdentifiersAreNumbersOnly) {
  EXPECT_EQ(SqlId().text(), "0");
  EXPECT_EQ(SqlId::of(123).text(), "123");
  for (std::string_view ok : {"0", "7", "-3", "123456789012345678", "12.5"}) {
    auto id = SqlId::parse(std::string(ok));
    ASSERT_TRUE(id) << ok;
    EXPECT_EQ(id->text(), ok);
  }
  for (std::string_view bad : {"", "-", "1.", ".5", "1 ", "1;DROP", "0x1", "1e3"})
    EXPECT_FALSE(SqlId::parse(std::string(bad))) << bad;
}

// The separator goes between items whichever end they are added to: A=1, then B='x' behind, then
// ID=5 in front.
TEST(SqlText, ListsSeparateItems) {
  SqlList list;
  EXPECT_TRUE(list.empty());
  list.add("A=1");
  list.add("B=" + Sql::quoted("x"));
  list.prepend("ID=" + SqlId::of(5));
  EXPECT_EQ(list.literalText(), "ID=5, A=1, B='x'");
  EXPECT_EQ(list.count(), 3u);
  SqlList one;
  // Prepending to an empty list must leave no trailing separator.
  one.prepend("K");
  EXPECT_EQ(one.literalText(), "K");
}

// Four values are joined but only three travel as parameters, because NULL is written straight
// into the text. The parameter holds the raw it's; the apostrophe is doubled only when the literal
// text is built.
TEST(SqlText, ValuesTravelBesideTheTextAsMarkers) {
  const Sql s = "UPDATE T SET A=" + Sql::quoted("it's") + ", B=" + SqlId::of(-5) + ", C=" + Sql::null() +
                ", D=" + *Sql::decimal("0x0AFF") + " WHERE E='?'";
  EXPECT_EQ(s.markedText(), "UPDATE T SET A=?, B=?, C=NULL, D=? WHERE E='?'");
  using K = SqlParam::Kind;
  const SqlParams expected = {{K::Text, "it's"}, {K::Number, "-5"}, {K::Binary, "0x0AFF"}};
  EXPECT_EQ(s.params(), expected);
  EXPECT_EQ(s.literalText(), "UPDATE T SET A='it''s', B=-5, C=NULL, D=0x0AFF WHERE E='?'");
  // Statements that differ only in values share their text.
  EXPECT_EQ(("X=" + Sql::quoted("a")).markedText(), ("X=" + Sql::quoted("b")).markedText());
  // Both sides have the marked text X=?, so equality has to look at the parameters as well.
  EXPECT_NE("X=" + Sql::quoted("a"), "X=" + Sql::quoted("b"));
}

TEST(SqlText, RenderingSkipsQuestionMarksThatAreNoMarkers) {
  using K = SqlParam::Kind;
  struct Case {
    std::string_view text;
    SqlParams params;
    std::optional<std::string> rendered;
  };
  // The first text has six question marks but only two markers: those inside the quoted string,
  // the brackets and the line comment are copied as they stand. Each real marker takes the next
  // parameter in order.
  const Case cases[] = {
      {"A=? AND B='?''?' AND [c?]=? -- ?\n",
       {{K::Text, "x"}, {K::Null, ""}},
       "A='x' AND B='?''?' AND [c?]=NULL -- ?\n"},
      {"/* ? */ \"q?\"=?", {{K::Number, "1"}}, "/* ? */ \"q?\"=1"},
      {"A=?", {}, std::nullopt},
      {"A=1", {{K::Number, "1"}}, std::nullopt},
      {"A='unclosed ?", {}, "A='unclosed ?"},
  };
  // A parameter count that differs from the marker count, too few or too many, gives nullopt
  // rather than a partly filled statement. An unclosed quote runs to the end of the text, so its
  // question mark needs no parameter.
  for (const Case& c : cases) EXPECT_EQ(renderSql(c.text, c.params), c.rendered) << c.text;
}

}  // namespace
}  // namespace travex
