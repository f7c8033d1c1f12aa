#pragma once
// The DXF plug-in's in-memory drawing: the four sections of a DXF file it understands (HEADER, TABLES,
// BLOCKS, ENTITIES) and the warnings of the last reading. Only the blocks and the entities are used
// after loading, and of each entity only the record of what the conversion reads is kept; the header
// values, the tables and the warnings are kept.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/dxf/DxfEntity.h"
#include "plugins/dxf/DxfHeaderSection.h"
#include "plugins/dxf/DxfRecords.h"
#include "plugins/dxf/DxfSource.h"
#include "plugins/dxf/DxfTables.h"
#include "plugins/dxf/DxfWarnings.h"

namespace strovex {

// One block definition: its header groups (before its first entity) and its entities, up to ENDBLK.
class CDxfBlock : public CDxfObject {
 public:
  void Read(CDxfTokenizer& groups) override;

  CPoint3D BasePoint;  // 10, 20, 30
  std::string Name;    // 2
  int32_t Flags = 0;   // 70
  TDxfRecordList Entities;
};

class CDxfBlocksSection : public CDxfSection {
 public:
  void Read(CDxfTokenizer& groups) override;
  // The first block of that name read; nullptr when there is none.
  const CDxfBlock* Find(std::string_view name) const;
  // Gives back the blocks one at a time, handing control to the pacer in between, and their index.
  void Release(TEventPacer& pacer);

  std::vector<std::unique_ptr<CDxfBlock>> Items;  // in file order

 private:
  std::unordered_map<std::string_view, const CDxfBlock*> FFirstByName;  // made as the blocks are read
};

class CDxfEntitiesSection : public CDxfSection {
 public:
  void Read(CDxfTokenizer& groups) override;
  TDxfRecordList Items;  // in file order
};

class CDxfTablesSection : public CDxfSection {
 public:
  void Read(CDxfTokenizer& groups) override;

  CDxfLtypeTable LtypeTable;
  CDxfLayerTable LayerTable;
  CDxfStyleTable StyleTable;
  CDxfViewTable ViewTable;
  CDxfVportTable VportTable;
  CDxfUcsTable UcsTable;
};

class CDxfDocument {
 public:
  CDxfDocument();
  virtual ~CDxfDocument() = default;
  CDxfDocument(const CDxfDocument&) = delete;
  CDxfDocument& operator=(const CDxfDocument&) = delete;

  // Replaces the document by the drawing in the file. Raises FileNotFoundError "File not found!" when
  // the file cannot be opened (the document is then empty and keeps the previous warnings), and
  // EDxfError when it is no DXF drawing ("<name>" is not a DXF drawing.), holds a number that is not
  // finite or a code line without a group code, or cannot be read to its end (the document is then
  // empty). A drawing that is truncated or full of groups the reader cannot place loads what it holds.
  // The reading hands control to the pacer as it goes.
  void Load(const std::string& fileName, TEventPacer& pacer);
  // The same from a source of bytes; a source without a drawing raises EDxfNotADrawing.
  void Read(TDxfSource& source);
  // Gives back the memory of the blocks and the entities once the conversion has no more use for them;
  // the header, the tables and the warnings stay. With a pacer, a drawing of many blocks hands control to
  // it as they go.
  void ReleaseDrawing(TEventPacer& pacer);
  void ReleaseDrawing() noexcept;

  std::unique_ptr<CDxfHeaderSection> Header;
  std::unique_ptr<CDxfTablesSection> Tables;
  std::unique_ptr<CDxfBlocksSection> Blocks;
  std::unique_ptr<CDxfEntitiesSection> Entities;
  TDxfWarnings Warnings;  // of the last completed reading, and of the conversion that followed it

 private:
  void Clear();
  void ReadSection(CDxfTokenizer& groups);
};

// A new entity of the kind a code-0 group names, or nullptr when the reader keeps no such entity there
// (in a block, SPLINE is not kept).
std::unique_ptr<CDxfEntity> CreateDxfEntity(std::string_view name, bool inBlock);

}  // namespace strovex
