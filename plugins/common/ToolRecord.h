#pragma once
// One tool of the tool table as it is stored in the tool file and handed to the import plug-ins:
// 85 bytes, packed, little-endian, converted field by field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

inline constexpr std::size_t ToolRecordSize = 85;
inline constexpr std::size_t ToolNameSize = 41;  // at most 40 characters and a NUL
inline constexpr std::size_t ToolReservedSize = 12;

struct ToolRecord {
  uint16_t ToolNumber = 0;
  uint16_t PenNumber = 0;
  std::array<char, ToolNameSize> ToolName{};  // Windows ANSI, NUL-terminated
  double ToolDiameter = 0;                    // mm
  double ToolDepth = 0;                       // mm, cutting depth
  int32_t ToolColor = 0;                      // Windows colour value
  double ZToolOffset = 0;                     // mm, approach height
  std::array<uint8_t, ToolReservedSize> Reserved{};

  // The name up to its NUL, never beyond the field.
  std::string Name() const;
  // Stores at most 40 characters and a NUL; the rest of the field is zero.
  void SetName(std::string_view name);
};

ToolRecord DecodeToolRecord(std::span<const uint8_t, ToolRecordSize> bytes);
void EncodeToolRecord(const ToolRecord& record, std::span<uint8_t, ToolRecordSize> bytes);

// The count records of a block of records back to back, as a plug-in's SetTools receives them; a count
// of 0 or below gives none. A block missing for a positive count raises.
std::vector<ToolRecord> DecodeToolBlock(const uint8_t* block, int32_t count);

}  // namespace strovex
