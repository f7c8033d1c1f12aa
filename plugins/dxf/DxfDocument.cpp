/*
 * Reads a DXF file's stream of groups into a document of four sections (header, tables, blocks and
 * entities), each section's Read taking groups from the shared tokenizer until its ENDSEC. Entity
 * names are mapped to new entity objects through a fixed table of kinds. Blocks are kept in file
 * order and indexed by the first block of each name. Load wraps Read and turns a file with no
 * SECTION group into an error naming the file; a failed read leaves new empty sections but keeps
 * the warnings gathered so far.
 */
#include "plugins/dxf/DxfDocument.h"

#include <array>
#include <algorithm>
#include <utility>

#include "plugins/dxf/DxfErrors.h"
#include "plugins/dxf/DxfKeywords.h"
#include "plugins/dxf/DxfPolyEntities.h"

namespace strovex {

namespace {

// Gives each entity kind a plain function pointer that default-constructs its type.
template <class T>
std::unique_ptr<CDxfEntity> Make() {
  return std::make_unique<T>();
}

struct TEntityKind {
  std::string_view Name;
  // False for a kind kept only in ENTITIES: inside a block CreateDxfEntity returns null for it, so
  // its groups are skipped.
  bool InBlock;
  std::unique_ptr<CDxfEntity> (*Create)();
};

// The entity kinds the reader keeps, in the order their names are compared.
constexpr std::array<TEntityKind, 17> EntityKinds = {{
    {"ARC", true, Make<CDxfArc>},
    {"ATTDEF", true, Make<CDxfAttdef>},
    {"ATTRIBUTE", true, Make<CDxfAttribute>},
    {"CIRCLE", true, Make<CDxfCircle>},
    {"DIMENSION", true, Make<CDxfDimension>},
    {"3DFACE", true, Make<CDxf3dFace>},
    {"INSERT", true, Make<CDxfInsert>},
    {"LINE", true, Make<CDxfLine>},
    {"3DLINE", true, Make<CDxf3dLine>},
    {"POINT", true, Make<CDxfPoint>},
    {"POLYLINE", true, Make<CDxfPolyline>},
    {"LWPOLYLINE", true, Make<CDxfLwPolyline>},
    {"SHAPE", true, Make<CDxfShape>},
    {"SOLID", true, Make<CDxfSolid>},
    {"SPLINE", false, Make<CDxfSpline>},
    {"TEXT", true, Make<CDxfText>},
    {"TRACE", true, Make<CDxfTrace>},
}};

}  // namespace

// Linear search over the table; null for an unknown name or one not kept in blocks, and the caller
// then skips that entity's groups.
std::unique_ptr<CDxfEntity> CreateDxfEntity(std::string_view name, bool inBlock) {
  for (const TEntityKind& kind : EntityKinds)
    if (kind.Name == name) return inBlock && !kind.InBlock ? nullptr : kind.Create();
  return nullptr;
}

// Only a group with code 0 starts an entity; the groups of an entity the reader does not keep (and of a
// sequence's end) are passed over up to the next group with code 0, so none of them reaches the block's
// own header groups.
void CDxfBlock::Read(CDxfTokenizer& groups) {
  // Header groups come only before the first group with code 0.
  bool inHeader = true;
  while (groups.Next()) {
    if (groups.Code == 0) {
      inHeader = false;
      // The groups after ENDBLK go back to the section's loop, which skips everything up to the
      // next BLOCK.
      if (groups.Value == DxfKeyword::EndBlk) return;
      if (std::unique_ptr<CDxfEntity> entity = CreateDxfEntity(groups.Value, true)) {
        entity->Read(groups);
        Entities.Add(std::move(*entity));
      }
      continue;
    }
    // Once an entity has begun, non-zero groups here belong to a skipped entity and cost no
    // warning.
    if (!inHeader) continue;
    switch (groups.Code) {
      case 10: BasePoint.X = groups.RealValue(); break;
      case 20: BasePoint.Y = groups.RealValue(); break;
      case 30: BasePoint.Z = groups.RealValue(); break;
      case 2: Name = groups.Value; break;
      case 70: Flags = groups.IntValue(); break;
      default: groups.Warn(); break;
    }
  }
}

void CDxfBlocksSection::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Is(0, DxfKeyword::EndSec)) return;
    if (!groups.Is(0, DxfKeyword::Block)) continue;
    // Each block lives behind its own unique_ptr, so the pointers in FFirstByName stay valid as
    // Items grows.
    CDxfBlock& block = *Items.emplace_back(std::make_unique<CDxfBlock>());
    block.Read(groups);
    // try_emplace keeps the first block of a name; a later block of the same name stays in Items,
    // but Find never returns it.
    FFirstByName.try_emplace(block.Name, &block);
  }
}

const CDxfBlock* CDxfBlocksSection::Find(std::string_view name) const {
  const auto found = FFirstByName.find(name);
  return found == FFirstByName.end() ? nullptr : found->second;
}

void CDxfBlocksSection::Release(TEventPacer& pacer) {
  // Swapping with an empty map frees the index's memory before the blocks it points to go.
  decltype(FFirstByName)().swap(FFirstByName);
  for (std::unique_ptr<CDxfBlock>& block : Items) {
    // Freeing one block at a time lets the pacer run between blocks.
    block.reset();
    pacer.Poll();
  }
  std::vector<std::unique_ptr<CDxfBlock>>().swap(Items);
}

void CDxfEntitiesSection::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Code != 0) continue;
    if (groups.Value == DxfKeyword::EndSec) return;
    if (std::unique_ptr<CDxfEntity> entity = CreateDxfEntity(groups.Value, false)) {
      entity->Read(groups);
      Items.Add(std::move(*entity));
    }
  }
}

// A table's name is the group with code 2 right after its TABLE group. The groups of tables the reader
// does not keep each cost a warning.
void CDxfTablesSection::Read(CDxfTokenizer& groups) {
  const std::array<std::pair<std::string_view, CDxfObject*>, 6> tables = {{
      {DxfKeyword::Ltype, &LtypeTable},
      {DxfKeyword::Layer, &LayerTable},
      {DxfKeyword::Style, &StyleTable},
      {DxfKeyword::View, &ViewTable},
      {DxfKeyword::Vport, &VportTable},
      {DxfKeyword::Ucs, &UcsTable},
  }};
  // True only for the single group right after a TABLE group.
  bool afterTable = false;
  while (groups.Next()) {
    if (groups.Is(0, DxfKeyword::EndSec)) return;
    if (groups.Is(0, DxfKeyword::Table)) {
      afterTable = true;
      continue;
    }
    const bool isName = afterTable && groups.Code == 2;
    afterTable = false;
    if (isName) {
      const auto table = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == groups.Value; });
      if (table != tables.end()) {
        // A kept table reads its own groups; the loop then goes on after them.
        table->second->Read(groups);
        continue;
      }
    }
    // Every group of an unknown table, and any stray group, warns.
    groups.Warn();
  }
}

CDxfDocument::CDxfDocument() { Clear(); }

void CDxfDocument::Clear() {
  Header = std::make_unique<CDxfHeaderSection>();
  Tables = std::make_unique<CDxfTablesSection>();
  Blocks = std::make_unique<CDxfBlocksSection>();
  Entities = std::make_unique<CDxfEntitiesSection>();
}

void CDxfDocument::ReleaseDrawing(TEventPacer& pacer) {
  // The entities go first, then the blocks their INSERTs refer to.
  Entities->Items.clear();
  Blocks->Release(pacer);
}

void CDxfDocument::ReleaseDrawing() noexcept {
  TEventPacer none;  // hands over to nothing, so nothing can fail
  ReleaseDrawing(none);
}

void CDxfDocument::Load(const std::string& fileName, TEventPacer& pacer) {
  Clear();
  TDxfFileSource source(fileName, pacer);
  try {
    Read(source);
  } catch (const EDxfNotADrawing&) {
    // The part after the last slash: "/d/plan.dxf" gives "plan.dxf"; with no slash, rfind gives
    // npos, and npos + 1 wraps to 0, giving the whole name.
    throw EDxfError("\"" + fileName.substr(fileName.rfind('/') + 1) + "\" is not a DXF drawing.");
  }
}

// A drawing has at least one SECTION group; until one is read, a code line that is no group code says
// that the file is something else.
void CDxfDocument::Read(TDxfSource& source) {
  // Read can also be called directly with another source, so it starts from empty sections too.
  Clear();
  CDxfTokenizer groups(source);
  bool sectionRead = false;
  try {
    while (groups.Next()) {
      if (groups.Is(0, DxfKeyword::Section)) {
        sectionRead = true;
        ReadSection(groups);
      } else if (groups.Is(0, DxfKeyword::Eof)) {
        break;
      } else {
        groups.Warn();
      }
    }
  } catch (const EDxfError&) {
    Clear();
    Warnings = std::move(groups.Warnings);
    // An EDxfError before any SECTION group means the input is not a drawing at all.
    if (!sectionRead) throw EDxfNotADrawing();
    throw;
  } catch (...) {
    Clear();
    Warnings = std::move(groups.Warnings);
    throw;
  }
  Warnings = std::move(groups.Warnings);
  if (!sectionRead) throw EDxfNotADrawing();
}

void CDxfDocument::ReadSection(CDxfTokenizer& groups) {
  // The group after SECTION names the section; at the end of the input nothing is read.
  if (!groups.Next()) return;
  const std::array<std::pair<std::string_view, CDxfSection*>, 4> sections = {{
      {DxfKeyword::Header, Header.get()},
      {DxfKeyword::Tables, Tables.get()},
      {DxfKeyword::Blocks, Blocks.get()},
      {DxfKeyword::Entities, Entities.get()},
  }};
  for (const auto& [name, section] : sections) {
    if (groups.Value == name) {
      section->Read(groups);
      return;
    }
  }
  // Only the name group warns here; the section's remaining groups go back to the document's loop,
  // which warns for each one.
  groups.Warn();
}

}  // namespace strovex
