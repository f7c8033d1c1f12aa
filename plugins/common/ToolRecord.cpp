/*
 * Converts between the 85-byte stored tool record and ToolRecord. Get and Put memcpy each field at
 * a fixed byte offset, so neither the struct's layout nor its padding ever reaches the stored
 * bytes. The name and reserved bytes are copied raw, so decoding and then encoding a record
 * reproduces its bytes. DecodeToolBlock applies DecodeToolRecord to records laid back to back.
 */
#include "plugins/common/ToolRecord.h"

#include "plugins/common/PlugInInterface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace strovex {

// memcpy copies the host's byte order, so it is little-endian stored bytes only on a little-endian
// host; on any other host the build stops here.
static_assert(std::endian::native == std::endian::little, "tool records are stored little-endian");
static_assert(ToolRecordSize == PlugInToolRecordSize, "the plug-ins receive the tool file's records");

namespace {

// Field offsets of the stored record.
constexpr std::size_t offToolNumber = 0, offPenNumber = 2, offToolName = 4, offToolDiameter = 45, offToolDepth = 53,
                      offToolColor = 61, offZToolOffset = 65, offReserved = 73;
// Each offset is the previous one plus that field's size: 2+2 = 4, plus the 41-byte name gives 45,
// then 53, 61, 65, 73, and 73+12 = 85.
static_assert(offReserved + ToolReservedSize == ToolRecordSize);

// memcpy instead of a pointer cast, because offsets such as 45 do not align a double.
template <class T>
T Get(std::span<const uint8_t, ToolRecordSize> bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

template <class T>
void Put(std::span<uint8_t, ToolRecordSize> bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

std::string ToolRecord::Name() const {
  // The name stops at the first NUL; a decoded field without any NUL yields all 41 bytes.
  const auto end = std::find(ToolName.begin(), ToolName.end(), '\0');
  return std::string(ToolName.begin(), end);
}

void ToolRecord::SetName(std::string_view name) {
  // Zeroing first means that a shorter name leaves none of the old name's bytes. At most 40 bytes
  // are copied, so byte 40 stays NUL: a 50-character name keeps its first 40.
  ToolName.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), ToolNameSize - 1), ToolName.begin());
}

ToolRecord DecodeToolRecord(std::span<const uint8_t, ToolRecordSize> bytes) {
  ToolRecord record;
  record.ToolNumber = Get<uint16_t>(bytes, offToolNumber);
  record.PenNumber = Get<uint16_t>(bytes, offPenNumber);
  std::memcpy(record.ToolName.data(), bytes.data() + offToolName, ToolNameSize);
  record.ToolDiameter = Get<double>(bytes, offToolDiameter);
  record.ToolDepth = Get<double>(bytes, offToolDepth);
  record.ToolColor = Get<int32_t>(bytes, offToolColor);
  record.ZToolOffset = Get<double>(bytes, offZToolOffset);
  std::memcpy(record.Reserved.data(), bytes.data() + offReserved, ToolReservedSize);
  return record;
}

void EncodeToolRecord(const ToolRecord& record, std::span<uint8_t, ToolRecordSize> bytes) {
  Put(bytes, offToolNumber, record.ToolNumber);
  Put(bytes, offPenNumber, record.PenNumber);
  std::memcpy(bytes.data() + offToolName, record.ToolName.data(), ToolNameSize);
  Put(bytes, offToolDiameter, record.ToolDiameter);
  Put(bytes, offToolDepth, record.ToolDepth);
  Put(bytes, offToolColor, record.ToolColor);
  Put(bytes, offZToolOffset, record.ZToolOffset);
  std::memcpy(bytes.data() + offReserved, record.Reserved.data(), ToolReservedSize);
}

std::vector<ToolRecord> DecodeToolBlock(const uint8_t* block, int32_t count) {
  std::vector<ToolRecord> records;
  // The count is checked before the block, so a null block with a count of 0 or below is accepted.
  if (count <= 0) return records;
  if (!block) throw std::invalid_argument("No tool block for " + std::to_string(count) + " tool records.");
  records.reserve(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    records.push_back(DecodeToolRecord(
        std::span<const uint8_t, ToolRecordSize>(block + static_cast<std::size_t>(i) * ToolRecordSize, ToolRecordSize)));
  return records;
}

}  // namespace strovex
