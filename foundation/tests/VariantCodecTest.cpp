/*
 * Checks the byte form of TVariant. WriteVariant appends a value's encoding, and ReadVariant reads
 * one value at a position and moves the position past it. BufferToVariant and VariantToBuffer work
 * the same way over a raw buffer. Each value starts with a two-byte little-endian type tag
 * followed by its payload, and arrays add a dimension count and bounds before their elements. The
 * decoding checks expect any failure to be an EVariantError that leaves the target empty.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/IVariants.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const TVariant& v) {
  Bytes out;
  WriteVariant(out, v);
  return out;
}

TVariant Decode(const Bytes& bytes) {
  // Starting from a non-empty value shows that an empty result really comes from the bytes.
  TVariant v = TVariant::Integer(99);
  BufferToVariant(bytes.data(), bytes.size(), v);
  return v;
}

// Only the codec's own error counts: any other exception fails the test.
std::string ErrorOf(const std::function<void()>& action) { return test_support::ErrorOf<EVariantError>(action); }

TEST(VariantCodecTest, ScalarsEncodeByteForByteAndReadBack) {
  struct Case {
    const char* what;
    TVariant value;
    Bytes bytes;
    TVariant readBack;
  };
  // Payloads are little-endian: Smallint -2 is FE FF, Integer 1 is 01 00 00 00, and true is FF FF.
  // A single-byte string gets tag bytes 00 01, a 4-byte length and its characters, and reads back
  // as an OleStr; a wide string is written only up to its first NUL.
  const std::vector<Case> cases = {
      {"empty", TVariant(), {0x00, 0x00}, TVariant()},
      {"null", TVariant::Null(), {0x01, 0x00}, TVariant::Null()},
      {"smallint", TVariant::Smallint(-2), {0x02, 0x00, 0xFE, 0xFF}, TVariant::Smallint(-2)},
      {"integer 1", TVariant::Integer(1), {0x03, 0x00, 0x01, 0x00, 0x00, 0x00}, TVariant::Integer(1)},
      {"single", TVariant::Single(1.0f), {0x04, 0x00, 0x00, 0x00, 0x80, 0x3F}, TVariant::Single(1.0f)},
      {"double", TVariant::Double(-2.5), {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0x04, 0xC0}, TVariant::Double(-2.5)},
      {"currency", TVariant::Currency(12345), {0x06, 0x00, 0x39, 0x30, 0, 0, 0, 0, 0, 0}, TVariant::Currency(12345)},
      {"date", TVariant::Date(1.0), {0x07, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, TVariant::Date(1.0)},
      {"error", TVariant::Error(-2147467259), {0x0A, 0x00, 0x05, 0x40, 0x00, 0x80}, TVariant::Error(-2147467259)},
      {"true", TVariant::Boolean(true), {0x0B, 0x00, 0xFF, 0xFF}, TVariant::Boolean(true)},
      {"false", TVariant::Boolean(false), {0x0B, 0x00, 0x00, 0x00}, TVariant::Boolean(false)},
      {"byte", TVariant::Byte(0x7F), {0x11, 0x00, 0x7F}, TVariant::Byte(0x7F)},
      {"single-byte string", TVariant::String("abc"), {0x00, 0x01, 0x03, 0, 0, 0, 'a', 'b', 'c'}, TVariant::OleStr("abc")},
      {"wide string", TVariant::OleStr("xy"), {0x08, 0x00, 0x02, 0, 0, 0, 'x', 'y'}, TVariant::OleStr("xy")},
      {"wide string up to NUL", TVariant::OleStr(std::string("ab\0cd", 5)), {0x08, 0x00, 0x02, 0, 0, 0, 'a', 'b'},
       TVariant::OleStr("ab")},
      {"empty string", TVariant::String(""), {0x00, 0x01, 0, 0, 0, 0}, TVariant::OleStr("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.value), c.bytes) << c.what;
    EXPECT_EQ(Decode(c.bytes), c.readBack) << c.what;
  }
  // The stored FF FF reads back as a plain true.
  EXPECT_EQ(Decode({0x0B, 0x00, 0xFF, 0xFF}).AsBoolean(), true);
  EXPECT_EQ(Decode({0x00, 0x01, 0x03, 0, 0, 0, 'a', 'b', 'c'}).VarType(), varOleStr);
}

TEST(VariantCodecTest, TwoDimensionalVariantArrayStoresLastDimensionFirst) {
  // First dimension 1..2, second 0..2; element [i,j] holds 10*i + j.
  std::vector<TVariant> elements;
  for (int j = 0; j <= 2; ++j)
    for (int i = 1; i <= 2; ++i) elements.push_back(TVariant::Integer(10 * i + j));
  // Bounds are given as count and low index: two items from 1, then three from 0.
  TVariant array = TVariant::VariantArray({{2, 1}, {3, 0}}, elements);

  // After the tag and 2 dimensions, count 3 and low 0 of the last dimension come before count 2
  // and low 1 of the first. The elements follow with the first index changing fastest: 10 20 11 21
  // 12 22.
  Bytes expected = {0x0C, 0x20, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  for (int value : {10, 20, 11, 21, 12, 22}) {
    Bytes element = {0x03, 0x00, static_cast<uint8_t>(value), 0, 0, 0};
    expected.insert(expected.end(), element.begin(), element.end());
  }
  EXPECT_EQ(Encode(array), expected);
  TVariant back = Decode(expected);
  EXPECT_EQ(back, array);
  EXPECT_EQ(back.Bounds(), (std::vector<TVarArrayBound>{{2, 1}, {3, 0}}));
}

TEST(VariantCodecTest, IntegerAndByteArraysReadBackFromIndexZero) {
  TVariant ints = TVariant::IntegerArray({{3, 5}}, {-1, 2, 3});
  // Integer and byte arrays store only the count, not the low index 5 or 1, so decoding starts
  // them at 0.
  Bytes intBytes = {0x03, 0x20, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(Encode(ints), intBytes);
  EXPECT_EQ(Decode(intBytes), TVariant::IntegerArray({{3, 0}}, {-1, 2, 3}));

  TVariant bytes = TVariant::ByteArray({{4, 1}}, {9, 8, 7, 6});
  Bytes byteBytes = {0x11, 0x20, 4, 0, 0, 0, 9, 8, 7, 6};
  EXPECT_EQ(Encode(bytes), byteBytes);
  EXPECT_EQ(Decode(byteBytes), TVariant::ByteArray({{4, 0}}, {9, 8, 7, 6}));
}

TEST(VariantCodecTest, NestedArraysAndEmptyDimensionsRoundTrip) {
  TVariant inner = TVariant::VariantArray({{2, -3}}, {TVariant::String("q"), TVariant::ByteArray({{0, 0}}, {})});
  // The outer array mixes an array from index -3, an empty byte array and an empty array from
  // index 4.
  TVariant outer = TVariant::VariantArray({{1, 0}, {2, 7}}, {inner, TVariant::VariantArray({{0, 4}}, {})});
  TVariant back = Decode(Encode(outer));
  EXPECT_EQ(back.Elements()[0].Elements()[0], TVariant::OleStr("q"));
  EXPECT_EQ(back.Elements()[1].Bounds(), (std::vector<TVarArrayBound>{{0, 4}}));
  EXPECT_EQ(back.Bounds(), outer.Bounds());

  // An empty dimension after a non-empty one: nothing of the elements follows in the stream.
  const TVariant empty2d = TVariant::VariantArray({{4, 0}, {0, 0}}, {});
  EXPECT_EQ(Decode(Encode(empty2d)), empty2d);
}

TEST(VariantCodecTest, TypesWithoutStoredFormAreRefused) {
  const std::string unsupported = "Unsupported type of variant variable";
  // Dispatch, nested variant, unknown, by-reference and array-of-smallint tags have no stored form
  // in either direction.
  for (uint16_t type : {varDispatch, varVariant, varUnknown, uint16_t(varByRef | varInteger), uint16_t(varArray | varSmallint)}) {
    EXPECT_EQ(ErrorOf([&] { Encode(TVariant::Other(type)); }), unsupported) << type;
    // The tag in front of four zero bytes is refused on reading too, and the target is left empty.
    Bytes tag = {static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), 0, 0, 0, 0};
    TVariant v = TVariant::Integer(5);
    EXPECT_EQ(ErrorOf([&] { BufferToVariant(tag.data(), tag.size(), v); }), unsupported) << type;
    EXPECT_TRUE(v.IsEmpty());
  }
  // A two-dimensional integer array is refused, although a one-dimensional one is written.
  TVariant matrix = TVariant::IntegerArray({{2, 0}, {1, 0}}, {1, 2});
  EXPECT_EQ(ErrorOf([&] { Encode(matrix); }), unsupported);
}

TEST(VariantCodecTest, ReadingStopsAtTheEndOfTheStreamAndAfterOneValue) {
  Bytes stream = Encode(TVariant::Integer(7));
  Bytes second = Encode(TVariant::String("z"));
  stream.insert(stream.end(), second.begin(), second.end());
  size_t position = 0;
  TVariant v;
  ReadVariant(stream, position, v);
  EXPECT_EQ(v, TVariant::Integer(7));
  // An integer takes 6 bytes: 2 of tag and 4 of value.
  EXPECT_EQ(position, 6u);
  ReadVariant(stream, position, v);
  EXPECT_EQ(v, TVariant::OleStr("z"));
  // At the end of the stream a read gives an empty value and leaves the position at the end.
  ReadVariant(stream, position, v);
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(position, stream.size());
  // The buffer form ignores what follows the first value.
  EXPECT_EQ(Decode(stream), TVariant::Integer(7));
  // An empty buffer decodes to an empty value rather than raising.
  EXPECT_TRUE(Decode({}).IsEmpty());
}

TEST(VariantCodecTest, BufferMustHoldTheWholeEncoding) {
  TVariant v = TVariant::String("abcd");  // 10 bytes
  Bytes buffer(10, 0xEE);
  EXPECT_EQ(VariantToBuffer(buffer.data(), 10, v), 10u);
  EXPECT_EQ(buffer, Encode(v));
  // One byte short raises and leaves the buffer untouched.
  Bytes small(9, 0xEE);
  EXPECT_EQ(ErrorOf([&] { VariantToBuffer(small.data(), 9, v); }), "Недостаточный размер буфера для записи Variant");
  EXPECT_EQ(small, Bytes(9, 0xEE));
}

// Counts and lengths are checked against the bytes that remain; nothing is read past the value.
TEST(VariantCodecTest, DamagedStreamsAreRefusedWithoutReadingPastThem) {
  const std::string truncated = "The variant data ends inside a value";
  // Each stream claims more than it holds: a length or count past the remaining bytes, a payload
  // cut short, or array elements that are cut off. Dimension counts of 0 and 65 are refused with a
  // message of their own.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0x03}, truncated},
      {{0x03, 0x00, 0x01, 0x00, 0x00}, truncated},
      {{0x05, 0x00, 0, 0, 0, 0, 0, 0, 0}, truncated},
      {{0x08, 0x00, 0x05, 0, 0, 0, 'a', 'b'}, truncated},
      {{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, truncated},
      // A 14-byte value that asks for four thousand million integers.
      {{0x03, 0x20, 0x00, 0x28, 0x6B, 0xEE, 1, 0, 0, 0, 2, 0, 0, 0}, truncated},
      {{0x11, 0x20, 0x00, 0x00, 0x00, 0x80, 1, 2, 3}, truncated},
      {{0x0C, 0x20, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, truncated},
      {{0x0C, 0x20, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, truncated},
      {{0x0C, 0x20, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 1, 0, 0, 0}, truncated},
      {{0x0C, 0x20, 1, 0, 0, 0, 1, 0, 0}, truncated},
      {{0x0C, 0x20, 0, 0, 0, 0}, "A variant array has an invalid number of dimensions"},
      {{0x0C, 0x20, 65, 0, 0, 0}, "A variant array has an invalid number of dimensions"},
  };
  for (const auto& [bytes, message] : cases) {
    // An exact-size heap copy lets the sanitizer catch any read past the end.
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    TVariant v = TVariant::Integer(1);
    EXPECT_EQ(ErrorOf([&] { BufferToVariant(copy.get(), bytes.size(), v); }), message)
        << ::testing::PrintToString(bytes);
    EXPECT_TRUE(v.IsEmpty());
  }
}

TEST(VariantCodecTest, NestingDepthIsBounded) {
  auto nested = [](int levels) {
    TVariant v = TVariant::Integer(1);
    for (int i = 0; i < levels; ++i) v = TVariant::VariantArray({{1, 0}}, {v});
    return v;
  };
  const std::string tooDeep = "Variant arrays are nested too deeply";
  // Exactly kMaxVariantNesting levels of one-element arrays round-trip, and one level more is
  // refused already when writing.
  EXPECT_EQ(Decode(Encode(nested(kMaxVariantNesting))), nested(kMaxVariantNesting));
  EXPECT_EQ(ErrorOf([&] { Encode(nested(kMaxVariantNesting + 1)); }), tooDeep);
  // A hand-made stream of many nested one-element arrays.
  Bytes deep;
  // Each level is 14 bytes: the array tag, one dimension, count 1 and low 0; the innermost value
  // is an empty tag.
  for (int i = 0; i < 1000; ++i) deep.insert(deep.end(), {0x0C, 0x20, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  deep.insert(deep.end(), {0, 0});
  EXPECT_EQ(ErrorOf([&] { Decode(deep); }), tooDeep);
}

TEST(VariantCodecTest, RandomBytesNeverMisbehave) {
  // A fixed seed makes every run see the same 20000 inputs.
  std::mt19937 random(2024);
  const Bytes tags = {0x00, 0x01, 0x02, 0x03, 0x05, 0x08, 0x0B, 0x11, 0x20};
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes(random() % 40);
    // Half of the bytes are drawn from tag values, so that more inputs get past the tag check and
    // into the payload reading.
    for (auto& b : bytes) b = (random() % 2) ? tags[random() % tags.size()] : static_cast<uint8_t>(random());
    auto copy = std::make_unique<uint8_t[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    TVariant v;
    try {
      BufferToVariant(copy.get(), bytes.size(), v);
      // A wide string is stored up to its first NUL, so compare encodings rather than values.
      Bytes again = Encode(v);
      // Encoding a decoded value and decoding it again must give the same bytes.
      EXPECT_EQ(Encode(Decode(again)), again);
    } catch (const EVariantError&) {
      // Any failure must be the codec's own error and leave v empty.
      EXPECT_TRUE(v.IsEmpty());
    }
  }
}

}  // namespace
}  // namespace strovex
