#include "plugins/dxf/DxfRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/MemoryPages.h"
#include "plugins/dxf/DxfErrors.h"
#include "plugins/dxf/DxfPolyEntities.h"

namespace strovex {

namespace {

// The first block of a list holds a few records (a block definition often has no more); the blocks
// after it double up to the largest. Blocks of that size waste little at the end of a list, their pages
// are taken at once (MemoryPages.h), and once given back to the heap they serve the allocations that
// follow: the blocks the conversion cuts points from, then the editor's copy of the drawing.
constexpr std::size_t FirstBlockSize = 256;
constexpr std::size_t LargestBlockSize = 64 * 1024;

// Every record and what lies behind it takes a multiple of 8 bytes, so that the next record is aligned.
constexpr std::size_t Aligned(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

template <class TRecord>
constexpr bool IsRecord = std::is_standard_layout_v<TRecord> && std::is_trivially_destructible_v<TRecord> &&
                          alignof(TRecord) <= 8 && sizeof(TRecord) % 8 == 0;
static_assert(IsRecord<TDxfEntityRecord> && IsRecord<TDxfLineRecord> && IsRecord<TDxfPointRecord> &&
              IsRecord<TDxfCircleRecord> && IsRecord<TDxfArcRecord> && IsRecord<TDxfTraceRecord> &&
              IsRecord<TDxfPolylineRecord> && IsRecord<TDxfInsertRecord> && IsRecord<TDxfVertexRecord>);

// The bytes of a record of that kind, without what lies behind it.
std::size_t OwnSize(int32_t typeCode) {
  switch (typeCode) {
    case DxfTypeCode::Line: return sizeof(TDxfLineRecord);
    case DxfTypeCode::Point: return sizeof(TDxfPointRecord);
    case DxfTypeCode::Circle: return sizeof(TDxfCircleRecord);
    case DxfTypeCode::Arc: return sizeof(TDxfArcRecord);
    case DxfTypeCode::Trace: return sizeof(TDxfTraceRecord);
    case DxfTypeCode::Polyline:
    case DxfTypeCode::LwPolyline: return sizeof(TDxfPolylineRecord);
    case DxfTypeCode::Insert: return sizeof(TDxfInsertRecord);
    default: return sizeof(TDxfEntityRecord);
  }
}

// The bytes a record takes with what lies behind it.
std::size_t RecordSize(const TDxfEntityRecord& entity) {
  std::size_t size = OwnSize(entity.TypeCode) + (entity.HasExtrusion ? sizeof(CPoint3D) : 0);
  if (entity.TypeCode == DxfTypeCode::Polyline || entity.TypeCode == DxfTypeCode::LwPolyline) {
    const TDxfPolylineRecord& polyline = entity.As<TDxfPolylineRecord>();
    size += polyline.VerticesApart() ? sizeof(const TDxfVertexRecord*) : polyline.VertexCount * sizeof(TDxfVertexRecord);
  }
  if (entity.TypeCode == DxfTypeCode::Insert) size += Aligned(entity.As<TDxfInsertRecord>().NameLength);
  return size;
}

TDxfPolylineRecord PolylineRecord(const TDxfEntityRecord& head, int32_t flags, const TDxfVertexList& vertices,
                                  const CDxfEntity& entity) {
  if (vertices.size() > std::numeric_limits<uint32_t>::max())
    throw EDxfError("The drawing is too large to import: a polyline has more than " +
                    std::to_string(std::numeric_limits<uint32_t>::max()) + " vertices.");
  return {head, flags, static_cast<uint32_t>(vertices.size()), entity.Elevation};
}

}  // namespace

TDxfRecordList::const_iterator::const_iterator(const std::vector<TBlock>* blocks, std::size_t block, std::size_t offset)
    : FBlocks(blocks), FBlock(block), FOffset(offset) {
  SkipEmptyBlocks();
}

TDxfRecordList::const_iterator::reference TDxfRecordList::const_iterator::operator*() const {
  return *std::launder(reinterpret_cast<const TDxfEntityRecord*>((*FBlocks)[FBlock].Bytes.get() + FOffset));
}

TDxfRecordList::const_iterator& TDxfRecordList::const_iterator::operator++() {
  FOffset += RecordSize(**this);
  SkipEmptyBlocks();
  return *this;
}

// Past the last record of a block, the next record is the first of the next block that holds any.
void TDxfRecordList::const_iterator::SkipEmptyBlocks() {
  while (FBlock < FBlocks->size() && FOffset == (*FBlocks)[FBlock].Used) {
    ++FBlock;
    FOffset = 0;
  }
}

TDxfRecordList::const_iterator TDxfRecordList::begin() const { return {&FBlocks, 0, 0}; }

TDxfRecordList::const_iterator TDxfRecordList::end() const { return {&FBlocks, FBlocks.size(), 0}; }

// The record, then the extrusion when given, then room for behind bytes, in one piece of a block; the
// place of that room.
template <class TRecord>
std::byte* TDxfRecordList::Place(const TRecord& record, const CPoint3D* extrusion, std::size_t behind) {
  const std::size_t extrusionSize = extrusion != nullptr ? sizeof *extrusion : 0;
  std::byte* bytes = Allocate(sizeof record + extrusionSize + Aligned(behind));
  new (bytes) TRecord(record);
  if (extrusion != nullptr) std::memcpy(bytes + sizeof record, extrusion, extrusionSize);
  ++FBlocks.back().Records;
  ++FSize;
  return bytes + sizeof record + extrusionSize;
}

void TDxfRecordList::PlacePolyline(const TDxfPolylineRecord& record, const CPoint3D* extrusion,
                                   TDxfVertexList& vertices) {
  if (!record.VerticesApart()) {
    std::byte* behind = Place(record, extrusion, vertices.size() * sizeof(TDxfVertexRecord));
    std::uninitialized_copy(vertices.Records().begin(), vertices.Records().end(),
                            reinterpret_cast<TDxfVertexRecord*>(behind));
    return;
  }
  if (FApart.size() == FApart.capacity()) FApart.reserve(2 * FApart.size() + 1);  // nothing fails once it is placed
  TDxfVertexRecords apart = vertices.TakeRecords();
  const TDxfVertexRecord* address = apart.get();
  std::memcpy(Place(record, extrusion, sizeof address), &address, sizeof address);
  FApart.push_back({FBlocks.size() - 1, std::move(apart)});
}

void TDxfRecordList::Add(CDxfEntity&& entity) {
  // The kinds that convert in object coordinates keep the extrusion direction the file gives them.
  const bool objectCoordinates = entity.TypeCode == DxfTypeCode::Circle || entity.TypeCode == DxfTypeCode::Arc ||
                                 entity.TypeCode == DxfTypeCode::Trace || entity.TypeCode == DxfTypeCode::Polyline ||
                                 entity.TypeCode == DxfTypeCode::LwPolyline || entity.TypeCode == DxfTypeCode::Insert;
  const bool hasExtrusion = objectCoordinates && !IsPositiveZero(entity.Extrusion);
  const CPoint3D* extrusion = hasExtrusion ? &entity.Extrusion : nullptr;
  const TDxfEntityRecord head{entity.NameLine, entity.Color, static_cast<int16_t>(entity.TypeCode), hasExtrusion};
  switch (entity.TypeCode) {
    case DxfTypeCode::Line: {
      const auto& line = static_cast<const CDxfLine&>(entity);
      Place(TDxfLineRecord{head, {line.StartPoint.X, line.StartPoint.Y}, {line.EndPoint.X, line.EndPoint.Y}}, nullptr, 0);
      break;
    }
    case DxfTypeCode::Point: {
      const auto& point = static_cast<const CDxfPoint&>(entity);
      Place(TDxfPointRecord{head, point.X, point.Y}, nullptr, 0);
      break;
    }
    case DxfTypeCode::Circle: {
      const auto& circle = static_cast<const CDxfCircle&>(entity);
      Place(TDxfCircleRecord{head, circle.Center, circle.Radius}, extrusion, 0);
      break;
    }
    case DxfTypeCode::Arc: {
      const auto& arc = static_cast<const CDxfArc&>(entity);
      Place(TDxfArcRecord{head, arc.Center, arc.Radius, arc.StartAngle, arc.EndAngle}, extrusion, 0);
      break;
    }
    case DxfTypeCode::Trace: {
      const auto& trace = static_cast<const CDxfTrace&>(entity);
      Place(TDxfTraceRecord{head, trace.Corner1, trace.Corner2, trace.Corner3, trace.Corner4}, extrusion, 0);
      break;
    }
    case DxfTypeCode::Polyline: {
      auto& polyline = static_cast<CDxfPolyline&>(entity);
      PlacePolyline(PolylineRecord(head, polyline.Flags, polyline.Vertices, entity), extrusion, polyline.Vertices);
      break;
    }
    case DxfTypeCode::LwPolyline: {
      auto& polyline = static_cast<CDxfLwPolyline&>(entity);
      PlacePolyline(PolylineRecord(head, polyline.Flags, polyline.Vertices, entity), extrusion, polyline.Vertices);
      break;
    }
    case DxfTypeCode::Insert: {
      const auto& insert = static_cast<const CDxfInsert&>(entity);
      std::byte* behind = Place(TDxfInsertRecord{head, insert.BlockName.size(), insert.InsertionPoint, insert.XScale,
                                                 insert.YScale, insert.Rotation},
                                extrusion, insert.BlockName.size());
      std::memcpy(behind, insert.BlockName.data(), insert.BlockName.size());
      break;
    }
    default:
      Place(head, nullptr, 0);
      break;
  }
}

void TDxfRecordList::TBlockFree::operator()(std::byte* bytes) const noexcept {
  PageBufferFreeFor(Size)(reinterpret_cast<char*>(bytes));
}

std::byte* TDxfRecordList::Allocate(std::size_t bytes) {
  if (FBlocks.empty() || FBlocks.back().Size() - FBlocks.back().Used < bytes) {
    const std::size_t size =
        std::max(bytes, FBlocks.empty() ? FirstBlockSize : std::min(2 * FBlocks.back().Size(), LargestBlockSize));
    FBlocks.push_back({{reinterpret_cast<std::byte*>(AllocatePageBuffer(size).release()), {size}}, 0, 0});
  }
  TBlock& block = FBlocks.back();
  std::byte* place = block.Bytes.get() + block.Used;
  block.Used += bytes;
  return place;
}

void TDxfRecordList::ReleaseBefore(const_iterator position) {
  for (; FReleased < position.FBlock && FReleased < FBlocks.size(); ++FReleased) {
    FSize -= FBlocks[FReleased].Records;
    FBlocks[FReleased] = TBlock();
  }
  for (; FApartReleased < FApart.size() && FApart[FApartReleased].Block < FReleased; ++FApartReleased)
    FApart[FApartReleased].Records.reset();
}

void TDxfRecordList::clear() noexcept {
  FBlocks = std::vector<TBlock>();
  FApart = std::vector<TApart>();
  FReleased = 0;
  FApartReleased = 0;
  FSize = 0;
}

}  // namespace strovex
