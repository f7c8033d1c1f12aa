#pragma once
// Variant values and their self-describing byte form: a 2-byte little-endian type tag, then the payload
// of that tag. Settings objects keep variant properties in one binary registry value this way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace strovex {

// Type tags: the OLE Automation variant type numbers, plus varString for the single-byte string.
constexpr uint16_t varEmpty = 0;
constexpr uint16_t varNull = 1;
constexpr uint16_t varSmallint = 2;
constexpr uint16_t varInteger = 3;
constexpr uint16_t varSingle = 4;
constexpr uint16_t varDouble = 5;
constexpr uint16_t varCurrency = 6;
constexpr uint16_t varDate = 7;
constexpr uint16_t varOleStr = 8;
constexpr uint16_t varDispatch = 9;
constexpr uint16_t varError = 10;
constexpr uint16_t varBoolean = 11;
constexpr uint16_t varVariant = 12;
constexpr uint16_t varUnknown = 13;
constexpr uint16_t varByte = 17;
constexpr uint16_t varString = 256;
constexpr uint16_t varArray = 0x2000;
constexpr uint16_t varByRef = 0x4000;

// Deepest nesting of variant arrays in one value, on writing and on reading.
constexpr int kMaxVariantNesting = 32;
// Most dimensions of one array.
constexpr uint32_t kMaxVariantDimensions = 64;

class EVariantError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One dimension of an array: its number of elements and the index of the first.
struct TVarArrayBound {
  uint32_t ElementCount = 0;
  int32_t LowBound = 0;
  bool operator==(const TVarArrayBound&) const = default;
};

class TVariant {
 public:
  TVariant() = default;  // empty
  static TVariant Null();
  static TVariant Smallint(int16_t v);
  static TVariant Integer(int32_t v);
  static TVariant Single(float v);
  static TVariant Double(double v);
  static TVariant Currency(int64_t tenThousandths);
  static TVariant Date(double daysSince18991230);
  static TVariant OleStr(std::string text);  // the wide string, held as UTF-8
  static TVariant Error(int32_t code);
  static TVariant Boolean(bool v);
  static TVariant Byte(uint8_t v);
  static TVariant String(std::string text);  // the single-byte string
  // Arrays: bounds with the first dimension first; elements in storage order, the first index varying
  // fastest. Raise std::invalid_argument when the elements do not fill the bounds exactly.
  static TVariant IntegerArray(std::vector<TVarArrayBound> bounds, std::vector<int32_t> elements);
  static TVariant ByteArray(std::vector<TVarArrayBound> bounds, std::vector<uint8_t> elements);
  static TVariant VariantArray(std::vector<TVarArrayBound> bounds, std::vector<TVariant> elements);
  // A value of a type that has no stored form (objects, interfaces, references, other arrays).
  static TVariant Other(uint16_t type);

  uint16_t VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }

  // The payload of a scalar value; each raises std::logic_error for a value of another type.
  int16_t AsSmallint() const;
  int32_t AsInteger() const;
  float AsSingle() const;
  double AsDouble() const;
  int64_t AsCurrency() const;
  double AsDate() const;
  int32_t AsError() const;
  bool AsBoolean() const;
  uint8_t AsByte() const;
  const std::string& AsText() const;  // varOleStr and varString

  const std::vector<TVarArrayBound>& Bounds() const { return FBounds; }
  const std::vector<int32_t>& Integers() const { return FIntegers; }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  const std::vector<TVariant>& Elements() const { return FElements; }

  bool operator==(const TVariant&) const = default;

 private:
  friend class TVariantCodec;

  static TVariant Scalar(uint16_t type, uint64_t bits);
  uint64_t Bits(uint16_t type) const;
  static TVariant Array(uint16_t type, std::vector<TVarArrayBound> bounds, size_t elementCount);

  uint16_t FType = varEmpty;
  std::array<uint8_t, 8> FPayload{};  // scalar payload, little-endian, as stored
  std::string FText;
  std::vector<TVarArrayBound> FBounds;
  std::vector<int32_t> FIntegers;
  std::vector<uint8_t> FBytes;
  std::vector<TVariant> FElements;
};

// Appends the encoding of value to stream. Raises EVariantError "Unsupported type of variant variable"
// for a type without a stored form.
void WriteVariant(std::vector<uint8_t>& stream, const TVariant& value);

// Reads one encoded value from stream at position and moves position past it. At the end of the stream
// the value is empty. Raises EVariantError for an unsupported tag or a value that does not fit in the
// stream; the value is then empty.
void ReadVariant(std::span<const uint8_t> stream, size_t& position, TVariant& value);

// Encodes value into buffer and returns the number of bytes; raises EVariantError, copying nothing,
// when more than size bytes are needed.
size_t VariantToBuffer(uint8_t* buffer, size_t size, const TVariant& value);

// Decodes one value from the first size bytes of buffer; bytes after that value are ignored.
void BufferToVariant(const uint8_t* buffer, size_t size, TVariant& value);

}  // namespace strovex
