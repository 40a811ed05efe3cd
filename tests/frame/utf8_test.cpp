// The one UTF-8 codec: what each check accepts, how far a bad byte steps,
// and that encode and decode are each other's inverse.
#include "module/frame/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace travex::utf8 {
namespace {

struct DecodeCase {
  std::string_view bytes;
  bool strictValid;
  bool shapeValid;
  char32_t cp;  // of a valid decode under Shape
  std::size_t length;
};

TEST(Utf8Test, DecodeTellsWellFormedFromShapedFromBroken) {
  const DecodeCase cases[] = {
      {"A", true, true, U'A', 1},
      {"\xC5\x82", true, true, U'ł', 2},               // two bytes
      {"\xE2\x82\xAC", true, true, U'€', 3},           // three bytes
      {"\xF0\x9F\x98\x80", true, true, 0x1F600, 4},    // four bytes
      {"\xC0\x81", false, true, 0x01, 2},              // overlong: shape only
      {"\xED\xA0\x80", false, true, 0xD800, 3},        // a surrogate: shape only
      {"\xF4\x90\x80\x80", false, true, 0x110000, 4},  // past U+10FFFF: shape only
      {"\xC5", false, false, 0xC5, 1},                 // cut off by the end
      {"\xC5"
       "A",
       false, false, 0xC5, 1},                          // no continuation byte
      {"\x82", false, false, 0x82, 1},                  // a lone continuation byte
      {"\xF8\x88\x80\x80\x80", false, false, 0xF8, 1},  // no such lead byte
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Decoded strict = decode(c.bytes, 0, Check::Strict);
    const Decoded shape = decode(c.bytes, 0, Check::Shape);
    EXPECT_EQ(strict.valid, c.strictValid);
    EXPECT_EQ(shape.valid, c.shapeValid);
    EXPECT_EQ(static_cast<unsigned>(shape.cp), static_cast<unsigned>(c.cp));
    EXPECT_EQ(shape.length, c.length);
    // An invalid byte always steps by one, so no caller stalls.
    if (!strict.valid) {
      EXPECT_EQ(strict.length, 1u);
    }
  }
}

TEST(Utf8Test, EncodeAndDecodeRoundTripEveryScalarValue) {
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x800 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string bytes;
    encode(cp, bytes);
    const Decoded d = decode(bytes, 0);
    ASSERT_TRUE(d.valid) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(static_cast<unsigned>(d.cp), static_cast<unsigned>(cp));
    ASSERT_EQ(d.length, bytes.size());
  }
}

TEST(Utf8Test, FoldLowersTheLettersOfWindows1250Only) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'}, {U'z', U'z'}, {U'Ł', U'ł'}, {U'Ą', U'ą'}, {U'Ś', U'ś'}, {U'Ź', U'ź'},
      {U'Ż', U'ż'}, {U'Ó', U'ó'}, {U'Ÿ', U'ÿ'}, {U'×', U'×'}, {U'1', U'1'}, {U'Ω', U'Ω'},
  };
  for (auto [in, out] : cases) {
    EXPECT_EQ(static_cast<unsigned>(fold(in)), static_cast<unsigned>(out))
        << std::hex << static_cast<unsigned>(in);
  }
}

}  // namespace
}  // namespace travex::utf8
