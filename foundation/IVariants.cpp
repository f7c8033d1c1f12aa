/*
 * Builds typed variant values and encodes them to and from a little-endian byte stream. Factory
 * functions set FType and fill one store (the scalar payload, the text, or an array's bounds
 * together with its integers, bytes or element variants), checking array shapes; the As accessors
 * raise logic_error on any other tag. TVariantCodec writes a 2-byte tag followed by that tag's
 * payload, and reads the same form back through TReader, which raises EVariantError instead of
 * reading past the end. The free functions at the bottom are the entry points for streams and
 * fixed buffers.
 */
#include "foundation/IVariants.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/LittleEndian.h"

namespace strovex {

namespace {

const char* const kUnsupported = "Unsupported type of variant variable";
const char* const kBufferTooSmall = "Недостаточный размер буфера для записи Variant";
const char* const kTruncated = "The variant data ends inside a value";
const char* const kTooDeep = "Variant arrays are nested too deeply";
const char* const kBadDimensions = "A variant array has an invalid number of dimensions";

// Payload bytes of a scalar tag; 0 for every other tag.
size_t ScalarSize(uint16_t type) {
  switch (type) {
    case varByte: return 1;
    case varSmallint:
    case varBoolean: return 2;
    case varInteger:
    case varSingle:
    case varError: return 4;
    case varDouble:
    case varCurrency:
    case varDate: return 8;
    default: return 0;
  }
}

// The number of elements the bounds describe, into total; false when it would exceed most. Any empty
// dimension makes the array empty, however large the others are.
bool ElementTotal(const std::vector<TVarArrayBound>& bounds, size_t most, size_t& total) {
  total = 0;
  if (std::any_of(bounds.begin(), bounds.end(), [](const TVarArrayBound& b) { return b.ElementCount == 0; }))
    return true;
  total = 1;
  for (const auto& b : bounds) {
    // The product is checked before each multiply: with most 10 and counts 3 then 4, total becomes
    // 3, and since 3 exceeds 10 / 4 = 2 the result is false.
    if (total > most / b.ElementCount) return false;
    total *= b.ElementCount;
  }
  return true;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) { AppendLittleEndian(out, v, 2); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) { AppendLittleEndian(out, v, 4); }

// Lengths and counts are stored in 32 bits; anything longer cannot be written.
uint32_t CheckedLength(size_t n) {
  if (n > std::numeric_limits<uint32_t>::max()) throw EVariantError(kUnsupported);
  return static_cast<uint32_t>(n);
}

void PutText(std::vector<uint8_t>& out, std::string_view text) {
  PutU32(out, CheckedLength(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads from a byte range and never past its end.
class TReader {
 public:
  TReader(std::span<const uint8_t> data, size_t position) : FData(data), FPos(position) {}
  size_t Position() const { return FPos; }
  size_t Remaining() const { return FData.size() - FPos; }
  // The position moves only when all n bytes are there, so a failed Take leaves it unchanged.
  std::span<const uint8_t> Take(size_t n) {
    if (n > Remaining()) throw EVariantError(kTruncated);
    auto part = FData.subspan(FPos, n);
    FPos += n;
    return part;
  }
  uint32_t U32() { return static_cast<uint32_t>(ReadLittleEndian(Take(4).data(), 4)); }
  uint16_t U16() { return static_cast<uint16_t>(ReadLittleEndian(Take(2).data(), 2)); }

 private:
  std::span<const uint8_t> FData;
  size_t FPos;
};

}  // namespace

class TVariantCodec {
 public:
  static void Write(std::vector<uint8_t>& out, const TVariant& v, int nesting) {
    PutU16(out, v.FType);
    // A scalar is its tag and the first ScalarSize bytes of the payload, for example 2 + 4 bytes
    // for an integer.
    if (size_t n = ScalarSize(v.FType)) {
      out.insert(out.end(), v.FPayload.begin(), v.FPayload.begin() + static_cast<ptrdiff_t>(n));
      return;
    }
    switch (v.FType) {
      case varEmpty:
      case varNull: return;
      // Only the text before the first NUL is written; without a NUL, find gives npos and the
      // whole text goes out.
      case varOleStr: PutText(out, std::string_view(v.FText).substr(0, v.FText.find('\0'))); return;
      case varString: PutText(out, v.FText); return;
      case varArray | varInteger:
        // Only the one-dimensional form reads back as what it was.
        if (v.FBounds.size() != 1) throw EVariantError(kUnsupported);
        // Only the count and the elements are written, so the array reads back with its low bound
        // at 0.
        PutU32(out, CheckedLength(v.FIntegers.size()));
        for (int32_t x : v.FIntegers) PutU32(out, static_cast<uint32_t>(x));
        return;
      case varArray | varByte:
        // No bounds are written for a byte array; it reads back as one dimension from 0 holding
        // all the bytes.
        PutU32(out, CheckedLength(v.FBytes.size()));
        out.insert(out.end(), v.FBytes.begin(), v.FBytes.end());
        return;
      case varArray | varVariant:
        if (nesting >= kMaxVariantNesting) throw EVariantError(kTooDeep);
        // Layout: the dimension count, then a count and low bound per dimension, then every
        // element tagged in turn; bounds {A, B} go out as B then A.
        PutU32(out, static_cast<uint32_t>(v.FBounds.size()));
        // The stored bounds run from the last dimension to the first.
        for (auto b = v.FBounds.rbegin(); b != v.FBounds.rend(); ++b) {
          PutU32(out, b->ElementCount);
          PutU32(out, static_cast<uint32_t>(b->LowBound));
        }
        for (const TVariant& e : v.FElements) Write(out, e, nesting + 1);
        return;
      default: throw EVariantError(kUnsupported);
    }
  }

  static TVariant Read(TReader& in, int nesting) {
    const uint16_t type = in.U16();
    if (size_t n = ScalarSize(type)) {
      TVariant v;
      v.FType = type;
      auto payload = in.Take(n);
      std::copy(payload.begin(), payload.end(), v.FPayload.begin());
      return v;
    }
    switch (type) {
      case varEmpty: return TVariant();
      case varNull: return TVariant::Null();
      case varOleStr:
      case varString: {
        auto text = in.Take(in.U32());
        return TVariant::OleStr(std::string(text.begin(), text.end()));
      }
      case varArray | varInteger: {
        const uint32_t n = in.U32();
        // Checked before allocating: each element needs 4 bytes, so a count larger than the bytes
        // left raises instead of reserving a huge vector.
        if (n > in.Remaining() / 4) throw EVariantError(kTruncated);
        std::vector<int32_t> items(n);
        for (auto& x : items) x = static_cast<int32_t>(in.U32());
        return TVariant::IntegerArray({{n, 0}}, std::move(items));
      }
      case varArray | varByte: {
        auto bytes = in.Take(in.U32());
        return TVariant::ByteArray({{static_cast<uint32_t>(bytes.size()), 0}}, {bytes.begin(), bytes.end()});
      }
      case varArray | varVariant: {
        if (nesting >= kMaxVariantNesting) throw EVariantError(kTooDeep);
        const uint32_t dims = in.U32();
        if (dims < 1 || dims > kMaxVariantDimensions) throw EVariantError(kBadDimensions);
        std::vector<TVarArrayBound> bounds(dims);
        // Filled from the back, which undoes the reversed order of Write.
        for (auto b = bounds.rbegin(); b != bounds.rend(); ++b) {
          b->ElementCount = in.U32();
          b->LowBound = static_cast<int32_t>(in.U32());
        }
        // Every element takes at least its 2-byte tag: more elements than that cannot be in the stream.
        const size_t most = in.Remaining() / 2;
        size_t total = 0;
        // A product above most also covers counts whose product would overflow.
        if (!ElementTotal(bounds, most, total)) throw EVariantError(kTruncated);
        std::vector<TVariant> elements;
        elements.reserve(total);
        // Each element is one level deeper, so reading stops at kMaxVariantNesting just as writing
        // does.
        for (size_t i = 0; i < total; ++i) elements.push_back(Read(in, nesting + 1));
        return TVariant::VariantArray(std::move(bounds), std::move(elements));
      }
      default: throw EVariantError(kUnsupported);
    }
  }
};

TVariant TVariant::Scalar(uint16_t type, uint64_t bits) {
  TVariant v;
  v.FType = type;
  // Only the low ScalarSize(type) bytes of bits are kept; for varNull that is none.
  WriteLittleEndian(v.FPayload.data(), bits, ScalarSize(type));
  return v;
}

uint64_t TVariant::Bits(uint16_t type) const {
  // The tag must match exactly, so a varDate does not read through AsDouble.
  if (FType != type) throw std::logic_error("The variant holds another type");
  return ReadLittleEndian(FPayload.data(), FPayload.size());
}

TVariant TVariant::Array(uint16_t type, std::vector<TVarArrayBound> bounds, size_t elementCount) {
  if (bounds.empty() || bounds.size() > kMaxVariantDimensions) {
    throw std::invalid_argument("An array needs 1 to 64 dimensions");
  }
  size_t total = 0;
  // Only overflow of size_t limits the product here; the element count must then equal it, so
  // bounds {2 from 0, 3 from 1} need exactly 6 elements.
  if (!ElementTotal(bounds, std::numeric_limits<size_t>::max(), total)) {
    throw std::invalid_argument("The array bounds are too large");
  }
  if (total != elementCount) throw std::invalid_argument("The elements do not fill the array bounds");
  TVariant v;
  v.FType = type;
  v.FBounds = std::move(bounds);
  return v;
}

TVariant TVariant::Null() { return Scalar(varNull, 0); }
TVariant TVariant::Smallint(int16_t v) { return Scalar(varSmallint, static_cast<uint16_t>(v)); }
TVariant TVariant::Integer(int32_t v) { return Scalar(varInteger, static_cast<uint32_t>(v)); }
TVariant TVariant::Single(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return Scalar(varSingle, bits);
}
TVariant TVariant::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return Scalar(varDouble, bits);
}
TVariant TVariant::Currency(int64_t tenThousandths) {
  return Scalar(varCurrency, static_cast<uint64_t>(tenThousandths));
}
// The same bits as a double, with the tag changed.
TVariant TVariant::Date(double daysSince18991230) {
  TVariant v = Double(daysSince18991230);
  v.FType = varDate;
  return v;
}
TVariant TVariant::Error(int32_t code) { return Scalar(varError, static_cast<uint32_t>(code)); }
// True is stored with all bits set; AsBoolean treats any nonzero payload as true.
TVariant TVariant::Boolean(bool v) { return Scalar(varBoolean, v ? 0xFFFFu : 0u); }
TVariant TVariant::Byte(uint8_t v) { return Scalar(varByte, v); }

TVariant TVariant::OleStr(std::string text) {
  TVariant v;
  v.FType = varOleStr;
  v.FText = std::move(text);
  return v;
}

TVariant TVariant::String(std::string text) {
  TVariant v = OleStr(std::move(text));
  v.FType = varString;
  return v;
}

TVariant TVariant::IntegerArray(std::vector<TVarArrayBound> bounds, std::vector<int32_t> elements) {
  TVariant v = Array(varArray | varInteger, std::move(bounds), elements.size());
  v.FIntegers = std::move(elements);
  return v;
}

TVariant TVariant::ByteArray(std::vector<TVarArrayBound> bounds, std::vector<uint8_t> elements) {
  TVariant v = Array(varArray | varByte, std::move(bounds), elements.size());
  v.FBytes = std::move(elements);
  return v;
}

TVariant TVariant::VariantArray(std::vector<TVarArrayBound> bounds, std::vector<TVariant> elements) {
  TVariant v = Array(varArray | varVariant, std::move(bounds), elements.size());
  v.FElements = std::move(elements);
  return v;
}

// Only tags with no stored form are accepted; such a variant has no payload, and WriteVariant
// raises kUnsupported for it.
TVariant TVariant::Other(uint16_t type) {
  switch (type) {
    case varEmpty:
    case varNull:
    case varOleStr:
    case varString:
    case varArray | varInteger:
    case varArray | varByte:
    case varArray | varVariant: throw std::invalid_argument("The type has a stored form of its own");
    default:
      if (ScalarSize(type)) throw std::invalid_argument("The type has a stored form of its own");
  }
  TVariant v;
  v.FType = type;
  return v;
}

int16_t TVariant::AsSmallint() const { return static_cast<int16_t>(Bits(varSmallint)); }
int32_t TVariant::AsInteger() const { return static_cast<int32_t>(Bits(varInteger)); }
float TVariant::AsSingle() const {
  uint32_t bits = static_cast<uint32_t>(Bits(varSingle));
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
double TVariant::AsDouble() const {
  uint64_t bits = Bits(varDouble);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
int64_t TVariant::AsCurrency() const { return static_cast<int64_t>(Bits(varCurrency)); }
double TVariant::AsDate() const {
  uint64_t bits = Bits(varDate);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
int32_t TVariant::AsError() const { return static_cast<int32_t>(Bits(varError)); }
bool TVariant::AsBoolean() const { return Bits(varBoolean) != 0; }
uint8_t TVariant::AsByte() const { return static_cast<uint8_t>(Bits(varByte)); }
const std::string& TVariant::AsText() const {
  if (FType != varOleStr && FType != varString) throw std::logic_error("The variant holds another type");
  return FText;
}

void WriteVariant(std::vector<uint8_t>& stream, const TVariant& value) { TVariantCodec::Write(stream, value, 0); }

void ReadVariant(std::span<const uint8_t> stream, size_t& position, TVariant& value) {
  // The value is reset first, and position moves only after a whole variant is read. A failed read
  // therefore leaves an empty value and the old position, and a position at or past the end gives
  // an empty value.
  value = TVariant();
  if (position >= stream.size()) return;
  TReader in(stream, position);
  TVariant read = TVariantCodec::Read(in, 0);
  position = in.Position();
  value = std::move(read);
}

size_t VariantToBuffer(uint8_t* buffer, size_t size, const TVariant& value) {
  // Encoding into a separate vector first means the buffer is untouched when the result does not
  // fit.
  std::vector<uint8_t> stream;
  WriteVariant(stream, value);
  if (stream.size() > size) throw EVariantError(kBufferTooSmall);
  std::copy(stream.begin(), stream.end(), buffer);
  return stream.size();
}

void BufferToVariant(const uint8_t* buffer, size_t size, TVariant& value) {
  // Reads one variant from the start of the buffer; any bytes after it are ignored.
  size_t position = 0;
  ReadVariant(std::span<const uint8_t>(buffer, size), position, value);
}

}  // namespace strovex
