#pragma once
// The parsed statements of a plotter file: one record each, with the pen state and pen number in
// force after it, held compactly and in chunks, because a file may hold millions of statements.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/io/StatementParams.h"

namespace strovex {

// The statements the reader takes; its Mnemonics are cut from this text.
inline constexpr std::string_view AcceptedMnemonics = "PU,PD,SP,PA,LT";

// A statement's mnemonic, one of the accepted ones, held in one byte as its place in
// AcceptedMnemonics; any other text gives an empty mnemonic.
class TMnemonic {
 public:
  TMnemonic() = default;
  TMnemonic(std::string_view text) {  // NOLINT(google-explicit-constructor)
    for (std::size_t place = 0; text.size() == 2 && place + 2 <= AcceptedMnemonics.size(); place += 3)
      if (AcceptedMnemonics.substr(place, 2) == text) FPlace = static_cast<uint8_t>(place);
  }
  operator std::string_view() const { return FPlace == None ? std::string_view() : AcceptedMnemonics.substr(FPlace, 2); }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const TMnemonic& mnemonic, std::string_view text) { return std::string_view(mnemonic) == text; }

 private:
  static constexpr uint8_t None = 0xFF;
  uint8_t FPlace = None;
};

// One parsed plotter statement, in two words: a file may hold millions of them.
struct TglRec {
  uint8_t Pen = 0;       // pen state after the statement: 0 up, else down
  TMnemonic Command;     // the two-letter mnemonic
  uint8_t PenType = 0;   // pen number in force
  uint8_t LineType = 0;  // line type in force
  TStatementParams Params;  // one point without an allocation
};
static_assert(sizeof(TglRec) == 16);

// The records in file order. They live in chunks of 4096 (64 KiB, blocks of MemoryPages.h);
// BuildDrawing takes them from the front, and a chunk is freed as soon as all its records were taken,
// so that the records' memory goes while the drawing's grows.
class TPlotRecords {
 public:
  TPlotRecords() = default;
  ~TPlotRecords() { clear(); }
  TPlotRecords(TPlotRecords&& other) noexcept { *this = std::move(other); }
  TPlotRecords& operator=(TPlotRecords&& other) noexcept;
  TPlotRecords(const TPlotRecords&) = delete;
  TPlotRecords& operator=(const TPlotRecords&) = delete;

  std::size_t size() const { return FEnd - FBegin; }
  bool empty() const { return FEnd == FBegin; }
  TglRec& operator[](std::size_t index) { return At(FBegin + index); }
  const TglRec& operator[](std::size_t index) const { return At(FBegin + index); }
  TglRec& front() { return At(FBegin); }
  // The chunks the list of chunk pointers has room for before it is copied into a larger one.
  std::size_t chunk_capacity() const { return FChunks.capacity(); }
  // A new empty record at the end.
  TglRec& emplace_back();
  void pop_front();
  // Frees every record and all storage.
  void clear();

 private:
  static constexpr unsigned ChunkShift = 12;
  static constexpr std::size_t ChunkSize = std::size_t{1} << ChunkShift;
  static constexpr std::size_t ChunkBytes = ChunkSize * sizeof(TglRec);
  TglRec& At(std::size_t position) const { return FChunks[position >> ChunkShift][position & (ChunkSize - 1)]; }

  std::vector<TglRec*> FChunks;  // nullptr once freed
  std::size_t FBegin = 0;        // positions counted from the first chunk's first record
  std::size_t FEnd = 0;
};

}  // namespace strovex
