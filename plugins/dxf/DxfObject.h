#pragma once
// The base of everything the reader keeps of a DXF file: sections, blocks, entities, tables and their
// entries. Each reads itself from the group reader, starting right after the group that opened it.

#include "plugins/dxf/DxfTokenizer.h"

namespace strovex {

class CDxfObject {
 public:
  virtual ~CDxfObject() = default;
  virtual void Read(CDxfTokenizer& groups) = 0;
};

// A section reads up to and including its ENDSEC group.
class CDxfSection : public CDxfObject {};

}  // namespace strovex
