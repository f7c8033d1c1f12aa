/*
 * Reads the groups of one vertex into a CDxfVertex through a table of its fields, and stores a
 * polyline's vertices compactly. Each push_back writes X, Y, bulge and flags into one array of
 * plain records grown with realloc, and adds a side entry only when Z, a width or the tangent
 * direction is not bit for bit +0. operator[] rebuilds the whole vertex by a binary search over
 * those side entries, which stay in ascending order because they are appended with rising indices.
 * TakeRecords hands out the array trimmed to its size and leaves the list empty.
 */
#include "plugins/dxf/DxfVertex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "plugins/dxf/DxfEntity.h"
#include "plugins/dxf/DxfFields.h"

namespace strovex {

namespace {

using enum TDxfFieldType;

// Each entry ties one group code to the field it fills; the three point entries share Location and
// each picks its own coordinate.
constexpr std::array VertexFields = {
    PointField(10, "Location", &CDxfVertex::Location, X),
    PointField(20, "Location", &CDxfVertex::Location, Y),
    PointField(30, "Location", &CDxfVertex::Location, Z),
    RealField(40, "StartWidth", &CDxfVertex::StartWidth),
    RealField(41, "EndWidth", &CDxfVertex::EndWidth),
    RealField(42, "Bulge", &CDxfVertex::Bulge),
    IntField(70, "Flags", &CDxfVertex::Flags),
    RealField(50, "TangentDirection", &CDxfVertex::TangentDirection),
};

}  // namespace

// A code 0 group (the next VERTEX, SEQEND or entity) and a code 9 group are put back so that the
// reader above sees them. Next returning false, at the end of input or at code -1, also ends the
// loop.
void CDxfVertex::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Code == 0 || groups.Code == 9) {
      groups.Unget();
      return;
    }
    if (!ReadGroup(groups)) groups.Warn();
  }
}

// A common entity group is taken and dropped before the field table is tried, so it is never
// stored and never warned about.
bool CDxfVertex::ReadGroup(const CDxfTokenizer& groups) {
  return CDxfEntity::IsCommonGroup(groups.Code) || ReadField(*this, VertexFields, groups);
}

// The new list starts with capacity 0, so Resize allocates exactly other.FSize records, and FSize
// is set only once they are copied; an empty source makes Resize(0) return at once.
TDxfVertexList::TDxfVertexList(const TDxfVertexList& other) : FRests(other.FRests) {
  Resize(other.FSize);
  if (other.FSize > 0) std::memcpy(FRecords.get(), other.FRecords.get(), other.FSize * sizeof(TDxfVertexRecord));
  FSize = other.FSize;
}

// The records are plain values, so their memory can be resized by the C library (which moves the pages
// of a large piece rather than copying it).
void TDxfVertexList::Resize(std::size_t capacity) {
  if (capacity == FCapacity) return;
  if (capacity == 0) {
    FRecords.reset();
    FCapacity = 0;
    return;
  }
  // Guards the byte count so that it fits in size_t; without this a huge capacity would wrap to a
  // small allocation.
  if (capacity > SIZE_MAX / sizeof(TDxfVertexRecord)) throw std::bad_alloc();
  // realloc of a null pointer allocates afresh, so the first growth needs no separate path; on
  // failure the old block is left untouched and still owned by FRecords.
  void* resized = std::realloc(FRecords.get(), capacity * sizeof(TDxfVertexRecord));
  if (resized == nullptr) throw std::bad_alloc();
  // realloc has already freed or moved the old block, so FRecords must let go of it without
  // calling free before it takes the new one.
  static_cast<void>(FRecords.release());
  FRecords.reset(static_cast<TDxfVertexRecord*>(resized));
  FCapacity = capacity;
}

void TDxfVertexList::reserve(std::size_t count) {
  if (count > FCapacity) Resize(count);
}

void TDxfVertexList::push_back(const CDxfVertex& vertex) {
  // Capacity doubles from a floor of 4: 0, 4, 8, 16 and so on, so n pushes cost about log2(n)
  // reallocations.
  if (FSize == FCapacity) Resize(std::max<std::size_t>(2 * FCapacity, 4));
  FRecords[FSize++] = {vertex.Location.X, vertex.Location.Y, vertex.Bulge, vertex.Flags};
  // A -0 counts as a value the file gives and gets an entry; storing the index FSize - 1 keeps
  // FRests sorted for the lookup in operator[].
  if (!IsPositiveZero(vertex.Location.Z) || !IsPositiveZero(vertex.StartWidth) || !IsPositiveZero(vertex.EndWidth) ||
      !IsPositiveZero(vertex.TangentDirection))
    FRests.push_back({FSize - 1, vertex.Location.Z, vertex.StartWidth, vertex.EndWidth, vertex.TangentDirection});
}

// Trimming to FSize first means the caller gets memory of exactly the records' size; with FSize 0
// the block is freed and a null pointer is returned.
TDxfVertexRecords TDxfVertexList::TakeRecords() {
  Resize(FSize);
  TDxfVertexRecords records = std::move(FRecords);
  FSize = FCapacity = 0;
  FRests.clear();
  return records;
}

// Without a side entry, Z, the widths and the tangent direction keep the CDxfVertex defaults of 0.
CDxfVertex TDxfVertexList::operator[](std::size_t index) const {
  const TDxfVertexRecord& record = FRecords[index];
  CDxfVertex vertex;
  vertex.Location = {record.X, record.Y, 0};
  vertex.Bulge = record.Bulge;
  vertex.Flags = record.Flags;
  // The comparator takes the stored entry first and the wanted index second, as lower_bound
  // requires; an entry with a different Index means the vertex had no extra fields.
  const auto rest = std::lower_bound(FRests.begin(), FRests.end(), index,
                                     [](const TRest& kept, std::size_t wanted) { return kept.Index < wanted; });
  if (rest != FRests.end() && rest->Index == index) {
    vertex.Location.Z = rest->Z;
    vertex.StartWidth = rest->StartWidth;
    vertex.EndWidth = rest->EndWidth;
    vertex.TangentDirection = rest->TangentDirection;
  }
  return vertex;
}

}  // namespace strovex
