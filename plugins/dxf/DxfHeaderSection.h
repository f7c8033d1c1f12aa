#pragma once
// The HEADER section: the last value read of each header variable the reader knows. Nothing converts
// them; they are kept with the document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "plugins/dxf/DxfObject.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

enum class TDxfHeaderKind { Text, Int, Real, Point };

struct TDxfHeaderVariable {
  std::string_view Name;
  TDxfHeaderKind Kind;
};

inline constexpr std::size_t DxfHeaderVariableCount = 123;

using TDxfHeaderValue = std::variant<std::string, int32_t, double, CPoint3D>;

class CDxfHeaderSection : public CDxfSection {
 public:
  // The known variables, sorted by name.
  static const std::array<TDxfHeaderVariable, DxfHeaderVariableCount> Variables;

  // Every variable at its kind's empty value: "", 0, 0.0 or (0, 0, 0).
  CDxfHeaderSection();
  // A group with code 9 names a variable, the group after it holds its value (a point: groups 10, 20
  // and 30). Unknown variables and every other group are passed over without a warning; $INSUNITS
  // goes to InsUnits.
  void Read(CDxfTokenizer& groups) override;
  // The value of a known variable; nullptr for any other name.
  const TDxfHeaderValue* Find(std::string_view name) const;

  std::array<TDxfHeaderValue, DxfHeaderVariableCount> Values;
  // $INSUNITS, the unit of the drawing's blocks and entities (1 inches, 4 millimetres, ...); 0 when the
  // header does not say. Kept apart from the variables above, which Find tells.
  int32_t InsUnits = 0;

 private:
  static CPoint3D ReadPoint(CDxfTokenizer& groups);
};

}  // namespace strovex
