#pragma once
// What the document keeps of each entity it reads: a record of the fields the conversion reads, and no
// more. Every record starts with the entity's type code, colour and line; the kinds that convert add
// their own fields, a polyline its vertex records and an INSERT its block's name right behind it. The
// records of a list of entities lie one after another in blocks of memory, which the list gives back as
// soon as the records in them are no longer read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "plugins/dxf/DxfPlacement.h"
#include "plugins/dxf/DxfVertex.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

class CDxfEntity;

// The part every record starts with.
struct TDxfEntityRecord {
  int64_t NameLine = 0;       // the line of the file that names the entity, for messages
  int32_t Color = 256;        // 62; 256 (BYLAYER) when the entity has none
  int16_t TypeCode = -1;      // DxfTypeCode: which record this is; the kinds that do not convert have no more
  bool HasExtrusion = false;  // the entity's extrusion direction lies right behind its record

  // The whole record of a kind; TRecord must be the record of this TypeCode.
  template <class TRecord>
  const TRecord& As() const {
    static_assert(std::is_standard_layout_v<TRecord>);
    return *reinterpret_cast<const TRecord*>(this);  // a record starts with this part
  }
};

// What lies behind a record in its list: the extrusion direction of the kinds in object coordinates,
// when the file gives one other than (0, 0, 0), which most entities do not; then a polyline's vertices
// or an INSERT's block name. A record with anything behind it is read where its list keeps it.
namespace dxf_record {

template <class TRecord>
const std::byte* Behind(const TRecord& record) {
  return reinterpret_cast<const std::byte*>(&record) + sizeof record;
}

// (0, 0, 0) when the record has none.
template <class TRecord>
CPoint3D Extrusion(const TRecord& record) {
  CPoint3D extrusion;
  if (record.Entity.HasExtrusion) std::memcpy(&extrusion, Behind(record), sizeof extrusion);
  return extrusion;
}

template <class TRecord>
const std::byte* BehindExtrusion(const TRecord& record) {
  return Behind(record) + (record.Entity.HasExtrusion ? sizeof(CPoint3D) : 0);
}

}  // namespace dxf_record

struct TDxfLineRecord {
  TDxfEntityRecord Entity;
  TDxfXY StartPoint;
  TDxfXY EndPoint;
};

struct TDxfPointRecord {
  TDxfEntityRecord Entity;
  double X = 0;
  double Y = 0;
};

struct TDxfCircleRecord {
  CPoint3D Extrusion() const { return dxf_record::Extrusion(*this); }

  TDxfEntityRecord Entity;
  CPoint3D Center;
  double Radius = 0;
};

// An ARC entity, or the arc of a polyline's bulge (which has the entity part's defaults).
struct TDxfArcRecord {
  CPoint3D Extrusion() const { return dxf_record::Extrusion(*this); }

  TDxfEntityRecord Entity;
  CPoint3D Center;
  double Radius = 0;
  double StartAngle = 0;  // degrees
  double EndAngle = 0;    // degrees
};

struct TDxfTraceRecord {
  CPoint3D Extrusion() const { return dxf_record::Extrusion(*this); }

  TDxfEntityRecord Entity;
  CPoint3D Corner1;
  CPoint3D Corner2;
  CPoint3D Corner3;
  CPoint3D Corner4;
};

// A POLYLINE or an LWPOLYLINE (the entity part's TypeCode tells which), its vertex records behind it.
// A polyline of more vertices than a block holds has the address of its records behind it instead: its
// list keeps them apart, in the memory they were read into, so that they are never copied.
struct TDxfPolylineRecord {
  // Flags of a polyline.
  static constexpr int32_t Closed = 1;
  static constexpr int32_t Polyline3d = 8;
  static constexpr int32_t PolygonMesh = 16;
  static constexpr int32_t PolyfaceMesh = 64;
  static constexpr uint32_t MaxVerticesBehind = 2048;

  CPoint3D Extrusion() const { return dxf_record::Extrusion(*this); }
  bool VerticesApart() const { return VertexCount > MaxVerticesBehind; }
  std::span<const TDxfVertexRecord> Vertices() const {
    const std::byte* behind = dxf_record::BehindExtrusion(*this);
    if (!VerticesApart()) return {std::launder(reinterpret_cast<const TDxfVertexRecord*>(behind)), VertexCount};
    const TDxfVertexRecord* apart = nullptr;
    std::memcpy(&apart, behind, sizeof apart);
    return {apart, VertexCount};
  }

  TDxfEntityRecord Entity;
  int32_t Flags = 0;
  uint32_t VertexCount = 0;
  double Elevation = 0;
};

// An INSERT, the name of its block behind it.
struct TDxfInsertRecord {
  CPoint3D Extrusion() const { return dxf_record::Extrusion(*this); }
  std::string_view BlockName() const {
    return {reinterpret_cast<const char*>(dxf_record::BehindExtrusion(*this)), NameLength};
  }

  TDxfEntityRecord Entity;
  std::size_t NameLength = 0;
  CPoint3D InsertionPoint;
  double XScale = 1;
  double YScale = 1;
  double Rotation = 0;  // degrees
};

// The records of a list of entities (the drawing's, or a block's), in file order.
class TDxfRecordList {
  struct TBlock;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TDxfEntityRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TDxfEntityRecord*;
    using reference = const TDxfEntityRecord&;

    const_iterator() = default;
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    friend class TDxfRecordList;
    const_iterator(const std::vector<TBlock>* blocks, std::size_t block, std::size_t offset);
    void SkipEmptyBlocks();

    const std::vector<TBlock>* FBlocks = nullptr;
    std::size_t FBlock = 0;
    std::size_t FOffset = 0;
  };

  TDxfRecordList() = default;
  TDxfRecordList(TDxfRecordList&&) noexcept = default;
  TDxfRecordList& operator=(TDxfRecordList&&) noexcept = default;

  // Appends the record of the entity. The vertex records of a polyline whose vertices lie apart are
  // taken out of the entity. Raises EDxfError for a polyline of more vertices than a record counts
  // (2^32 - 1).
  void Add(CDxfEntity&& entity);
  // The records not given back.
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const_iterator begin() const;
  const_iterator end() const;
  // Gives back the memory of the records before position; they are read no more. A block of memory
  // (and the vertices apart of its polylines) goes back once every record in it lies before position.
  void ReleaseBefore(const_iterator position);
  void clear() noexcept;

 private:
  // Blocks are page buffers (platform/MemoryPages.h).
  struct TBlockFree {
    std::size_t Size;
    void operator()(std::byte* bytes) const noexcept;
  };
  struct TBlock {
    std::unique_ptr<std::byte[], TBlockFree> Bytes;
    std::size_t Used = 0;
    std::size_t Records = 0;
    std::size_t Size() const { return Bytes.get_deleter().Size; }
  };

  // Room for a record of that many bytes (a multiple of 8), in the last block or a new one.
  std::byte* Allocate(std::size_t bytes);
  template <class TRecord>
  std::byte* Place(const TRecord& record, const CPoint3D* extrusion, std::size_t behind);
  void PlacePolyline(const TDxfPolylineRecord& record, const CPoint3D* extrusion, TDxfVertexList& vertices);

  // The vertex records of a polyline whose vertices lie apart, and the block its record lies in.
  struct TApart {
    std::size_t Block = 0;
    TDxfVertexRecords Records;
  };

  std::vector<TBlock> FBlocks;
  std::vector<TApart> FApart;  // in the order of their blocks
  std::size_t FReleased = 0;   // blocks given back, from the first
  std::size_t FApartReleased = 0;
  std::size_t FSize = 0;       // records in the blocks not given back
};

}  // namespace strovex
