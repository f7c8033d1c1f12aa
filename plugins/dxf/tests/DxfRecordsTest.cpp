/*
 * Tests TDxfRecordList, which stores parsed CDxf entities as compact typed records in file order.
 * MixedEntities is built twice: one copy is moved into the list through Add, the other is kept
 * untouched as the reference. ExpectRecordOf reads each record through As<T>() by its TypeCode and
 * compares it with the source entity. ReleaseBefore frees whole blocks of records behind a
 * position, which is how the conversion gives memory back while it walks the drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugins/dxf/DxfPolyEntities.h"
#include "plugins/dxf/DxfRecords.h"

namespace strovex {
namespace {

// Z of 7 and StartWidth 0.5 are set but not compared; records are checked only for X, Y, Bulge and
// Flags.
CDxfVertex Vertex(double x, double y, double bulge = 0, int32_t flags = 0) {
  CDxfVertex vertex;
  vertex.Location = {x, y, 7};
  vertex.Bulge = bulge;
  vertex.Flags = flags;
  vertex.StartWidth = 0.5;
  return vertex;
}

// Entities of every kind, those in object coordinates with and without an extrusion direction, polylines
// of no to many vertices (one of more than a record keeps behind it, and larger than a block of the list)
// and INSERTs whose block names have every length around the alignment of the records.
std::vector<std::unique_ptr<CDxfEntity>> MixedEntities() {
  std::vector<std::unique_ptr<CDxfEntity>> entities;
  // Sets NameLine to 1000 plus the index, colour to index mod 300 and extrusion (0, 0, -1) on
  // every third entity. The reference to the concrete type is taken before the pointer moves into
  // the vector, so the caller fills the fields afterwards.
  const auto add = [&](auto entity) -> auto& {
    entity->NameLine = 1000 + static_cast<int64_t>(entities.size());
    entity->Color = static_cast<int32_t>(entities.size() % 300);
    if (entities.size() % 3 == 0) entity->Extrusion = {0, 0, -1};
    auto& added = *entity;
    entities.push_back(std::move(entity));
    return added;
  };
  // Each round adds nine entities, making 3600 in all.
  for (int i = 0; i < 400; ++i) {
    const double d = i;
    auto& line = add(std::make_unique<CDxfLine>());
    line.StartPoint = {d, -d, 3};
    line.EndPoint = {d + 0.5, 2, 4};
    add(std::make_unique<CDxfPoint>()).X = d;
    auto& circle = add(std::make_unique<CDxfCircle>());
    circle.Center = {d, 1, 2};
    circle.Radius = d + 1;
    auto& arc = add(std::make_unique<CDxfArc>());
    arc.Center = {1, d, 3};
    arc.Radius = 2;
    arc.StartAngle = d;
    arc.EndAngle = -d;
    add(std::make_unique<CDxfTrace>()).Corner4 = {d, d, d};
    auto& polyline = add(std::make_unique<CDxfPolyline>());
    polyline.Flags = i;
    polyline.Elevation = d / 4;
    // Round 7 gets 3000 vertices; the others get i mod 9, that is 0 to 8.
    for (int v = 0; v < (i == 7 ? 3000 : i % 9); ++v) polyline.Vertices.push_back(Vertex(v, d, v % 2 ? 0.25 : 0, v));
    auto& lightweight = add(std::make_unique<CDxfLwPolyline>());
    lightweight.Flags = 1;
    for (int v = 0; v < i % 4; ++v) lightweight.Vertices.push_back(Vertex(-v, d));
    auto& insert = add(std::make_unique<CDxfInsert>());
    // Name lengths run from 0 to 18 characters.
    insert.BlockName = std::string(static_cast<std::size_t>(i % 19), static_cast<char>('A' + i % 26));
    insert.InsertionPoint = {d, 2 * d, 3};
    insert.XScale = 2;
    insert.YScale = -1;
    insert.Rotation = d;
    // TEXT falls to the default branch below, so only its type, line and colour are checked.
    add(std::make_unique<CDxfText>()).Value = "kept nowhere";
  }
  return entities;
}

void ExpectVertices(std::span<const TDxfVertexRecord> records, const TDxfVertexList& vertices) {
  ASSERT_EQ(records.size(), vertices.size());
  for (std::size_t v = 0; v < records.size(); ++v) {
    EXPECT_EQ(records[v].X, vertices[v].Location.X);
    EXPECT_EQ(records[v].Y, vertices[v].Location.Y);
    EXPECT_EQ(records[v].Bulge, vertices[v].Bulge);
    EXPECT_EQ(records[v].Flags, vertices[v].Flags);
  }
}

// The record holds what the conversion reads of the entity.
void ExpectRecordOf(const CDxfEntity& entity, const TDxfEntityRecord& record) {
  // Checks type, line and colour for every kind, then casts on TypeCode to compare the fields that
  // kind keeps.
  ASSERT_EQ(record.TypeCode, entity.TypeCode);
  EXPECT_EQ(record.NameLine, entity.NameLine);
  EXPECT_EQ(record.Color, entity.Color);
  switch (entity.TypeCode) {
    case DxfTypeCode::Line: {
      const auto& line = static_cast<const CDxfLine&>(entity);
      const auto& kept = record.As<TDxfLineRecord>();
      EXPECT_EQ(kept.StartPoint.X, line.StartPoint.X);
      EXPECT_EQ(kept.StartPoint.Y, line.StartPoint.Y);
      EXPECT_EQ(kept.EndPoint.X, line.EndPoint.X);
      EXPECT_EQ(kept.EndPoint.Y, line.EndPoint.Y);
      break;
    }
    case DxfTypeCode::Point:
      EXPECT_EQ(record.As<TDxfPointRecord>().X, static_cast<const CDxfPoint&>(entity).X);
      break;
    case DxfTypeCode::Circle: {
      const auto& circle = static_cast<const CDxfCircle&>(entity);
      EXPECT_EQ(record.As<TDxfCircleRecord>().Center, circle.Center);
      EXPECT_EQ(record.As<TDxfCircleRecord>().Radius, circle.Radius);
      EXPECT_EQ(record.As<TDxfCircleRecord>().Extrusion(), entity.Extrusion);
      break;
    }
    case DxfTypeCode::Arc: {
      const auto& arc = static_cast<const CDxfArc&>(entity);
      const auto& kept = record.As<TDxfArcRecord>();
      EXPECT_EQ(kept.Center, arc.Center);
      EXPECT_EQ(kept.Radius, arc.Radius);
      EXPECT_EQ(kept.StartAngle, arc.StartAngle);
      EXPECT_EQ(kept.EndAngle, arc.EndAngle);
      EXPECT_EQ(kept.Extrusion(), entity.Extrusion);
      break;
    }
    case DxfTypeCode::Trace:
      EXPECT_EQ(record.As<TDxfTraceRecord>().Corner4, static_cast<const CDxfTrace&>(entity).Corner4);
      EXPECT_EQ(record.As<TDxfTraceRecord>().Extrusion(), entity.Extrusion);
      break;
    case DxfTypeCode::Polyline:
    case DxfTypeCode::LwPolyline: {
      // Both polyline kinds share TDxfPolylineRecord, so only the source cast differs.
      const bool lightweight = entity.TypeCode == DxfTypeCode::LwPolyline;
      const auto& kept = record.As<TDxfPolylineRecord>();
      EXPECT_EQ(kept.Flags, lightweight ? static_cast<const CDxfLwPolyline&>(entity).Flags
                                        : static_cast<const CDxfPolyline&>(entity).Flags);
      EXPECT_EQ(kept.Elevation, entity.Elevation);
      EXPECT_EQ(kept.Extrusion(), entity.Extrusion);
      ExpectVertices(kept.Vertices(), lightweight ? static_cast<const CDxfLwPolyline&>(entity).Vertices
                                                  : static_cast<const CDxfPolyline&>(entity).Vertices);
      break;
    }
    case DxfTypeCode::Insert: {
      const auto& insert = static_cast<const CDxfInsert&>(entity);
      const auto& kept = record.As<TDxfInsertRecord>();
      EXPECT_EQ(kept.BlockName(), insert.BlockName);
      EXPECT_EQ(kept.InsertionPoint, insert.InsertionPoint);
      EXPECT_EQ(kept.XScale, insert.XScale);
      EXPECT_EQ(kept.YScale, insert.YScale);
      EXPECT_EQ(kept.Rotation, insert.Rotation);
      EXPECT_EQ(kept.Extrusion(), entity.Extrusion);
      break;
    }
    default:
      break;
  }
}

// The list of the entities, each added as the reader adds it, and the same entities untouched.
struct TMixedList {
  // The entities member is filled from its own MixedEntities call before this body runs, so the
  // moved-from entities never serve as the reference.
  TMixedList() {
    for (const auto& entity : MixedEntities()) list.Add(std::move(*entity));
  }
  TDxfRecordList list;
  const std::vector<std::unique_ptr<CDxfEntity>> entities = MixedEntities();
};

TEST(DxfRecordList, KeepsWhatTheConversionReadsOfEachEntityInFileOrder) {
  TMixedList mixed;
  const auto& [list, entities] = mixed;
  ASSERT_EQ(list.size(), entities.size());
  std::size_t i = 0;
  for (const TDxfEntityRecord& record : list) {
    ASSERT_LT(i, entities.size());
    ExpectRecordOf(*entities[i++], record);
  }
  // The list yields exactly one record per entity, none left over.
  EXPECT_EQ(i, entities.size());
}

TEST(DxfRecordList, AnExtrusionIsKeptWhenItsBitsAreNotAllZero) {
  // -0.0 has a set sign bit, so those two extrusions must be kept; EXPECT_EQ treats -0.0 and 0 as
  // equal, which is why the sign bits are compared separately.
  for (const CPoint3D extrusion : {CPoint3D{0, 0, 0}, CPoint3D{0, 0, 1}, CPoint3D{-0.0, 0, 0}, CPoint3D{0, 0, -0.0}}) {
    CDxfCircle circle;
    circle.Extrusion = extrusion;
    TDxfRecordList list;
    list.Add(std::move(circle));
    const CPoint3D kept = list.begin()->As<TDxfCircleRecord>().Extrusion();
    EXPECT_EQ(kept, extrusion);
    EXPECT_EQ(std::signbit(kept.X), std::signbit(extrusion.X));
    EXPECT_EQ(std::signbit(kept.Z), std::signbit(extrusion.Z));
  }
}

// The conversion gives back what lies behind it while it walks the drawing: whole blocks of memory, so
// the record it is at and those after it stay.
TEST(DxfRecordList, ReleasingBeforeAPlaceGivesBackTheBlocksWhollyBeforeIt) {
  TMixedList mixed;
  auto& [list, entities] = mixed;
  auto position = list.begin();
  // Moves to record 1800 of 3600.
  for (std::size_t i = 0; i < entities.size() / 2; ++i) ++position;
  const TDxfEntityRecord& kept = *position;

  list.ReleaseBefore(position);
  // At least one block lay wholly before the position and was freed.
  EXPECT_LT(list.size(), entities.size());
  // More than 3600 - 1800 - 1 = 1799 remain, so record 1800 and all after it survive.
  EXPECT_GT(list.size(), entities.size() - entities.size() / 2 - 1) << "the records from the place on";
  // Released records are a prefix, so the first record left matches entity number 3600 minus the
  // size that remains.
  std::size_t after = 0, first = entities.size() - list.size();
  bool metPosition = false;
  for (const TDxfEntityRecord& record : list) {
    metPosition = metPosition || &record == &kept;
    ExpectRecordOf(*entities[first + after++], record);
  }
  EXPECT_TRUE(metPosition);
  EXPECT_EQ(after, list.size());

  // Releasing before end frees every block, leaving begin equal to end.
  list.ReleaseBefore(list.end());
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.begin() == list.end());
}

}  // namespace
}  // namespace strovex
