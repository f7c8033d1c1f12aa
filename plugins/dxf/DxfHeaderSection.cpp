/*
 * Holds the drawing's HEADER variables. A fixed, name-sorted table says which variables are known
 * and of which kind, and Values, indexed the same way, starts each one at its kind's zero. Read
 * walks the section's code-9 groups, finds each name by binary search and stores the value group
 * that follows, or the point groups through ReadPoint. $INSUNITS is read into its own member
 * instead.
 */
#include "plugins/dxf/DxfHeaderSection.h"

#include <algorithm>

#include "plugins/dxf/DxfKeywords.h"

namespace strovex {

namespace {

using enum TDxfHeaderKind;

}  // namespace

// This array must stay sorted by Name in byte order, because IndexOf searches it with lower_bound;
// a row out of place can make names unfindable. A row's position is also the index of its value in
// Values.
const std::array<TDxfHeaderVariable, DxfHeaderVariableCount> CDxfHeaderSection::Variables = {{
    {"$ACADVER", Text},
    {"$ANGBASE", Real},
    {"$ANGDIR", Int},
    {"$ATTDIA", Int},
    {"$ATTMODE", Int},
    {"$ATTREQ", Int},
    {"$AUNITS", Int},
    {"$AUPREC", Int},
    {"$AXISMODE", Int},
    {"$AXISUNIT", Point},
    {"$BLIPMODE", Int},
    {"$CELOCOR", Int},
    {"$CELTYPE", Text},
    {"$CHAMFERA", Real},
    {"$CHAMFERB", Real},
    {"$CLAYER", Text},
    {"$COORDS", Int},
    {"$DIMALT", Int},
    {"$DIMALTD", Int},
    {"$DIMALTF", Real},
    {"$DIMAPOST", Text},
    {"$DIMASO", Int},
    {"$DIMASZ", Real},
    {"$DIMBLK", Text},
    {"$DIMBLK1", Text},
    {"$DIMBLK2", Text},
    {"$DIMCEN", Real},
    {"$DIMDLE", Real},
    {"$DIMDLI", Real},
    {"$DIMEXE", Real},
    {"$DIMEXO", Real},
    {"$DIMLFAC", Real},
    {"$DIMLIM", Int},
    {"$DIMPOST", Text},
    {"$DIMRND", Real},
    {"$DIMSAH", Int},
    {"$DIMSCALE", Real},
    {"$DIMSE1", Int},
    {"$DIMSE2", Int},
    {"$DIMSHO", Int},
    {"$DIMSOXD", Int},
    {"$DIMTAD", Int},
    {"$DIMTIH", Int},
    {"$DIMTIX", Int},
    {"$DIMTM", Real},
    {"$DIMTOFL", Int},
    {"$DIMTOH", Int},
    {"$DIMTOL", Int},
    {"$DIMTP", Real},
    {"$DIMTSZ", Real},
    {"$DIMTVP", Real},
    {"$DIMTXT", Real},
    {"$DIMZIN", Int},
    {"$DRAGMODE", Int},
    {"$ELEVATION", Real},
    {"$EXTMAX", Point},
    {"$EXTMIN", Point},
    {"$FILLETRAD", Real},
    {"$FILLMODE", Int},
    {"$FLATLAND", Int},
    {"$GRIDMODE", Int},
    {"$GRIDUNIT", Point},
    {"$HANDLING", Int},
    {"$HANDSEED", Text},
    {"$INSBASE", Point},
    {"$LIMCHECK", Int},
    {"$LIMMAX", Point},
    {"$LIMMIN", Point},
    {"$LTSCALE", Real},
    {"$LUNITS", Int},
    {"$LUPREC", Int},
    {"$MENU", Text},
    {"$MIRRTEXT", Int},
    {"$ORTHOMODE", Int},
    {"$OSMODE", Int},
    {"$PDMODE", Int},
    {"$PDSIZE", Real},
    {"$PLINEWID", Real},
    {"$QTEXTMODE", Int},
    {"$REGENMODE", Int},
    {"$SKETCHINC", Real},
    {"$SKPOLY", Int},
    {"$SNAPANG", Real},
    {"$SNAPBASE", Point},
    {"$SNAPISOPAIR", Int},
    {"$SNAPMODE", Int},
    {"$SNAPSTYLE", Int},
    {"$SNAPUNIT", Point},
    {"$SPLFRAME", Int},
    {"$SPLINESEGS", Int},
    {"$SPLINETYPE", Int},
    {"$SURFTAB1", Int},
    {"$SURFTAB2", Int},
    {"$SURFTYPE", Int},
    {"$SURFU", Int},
    {"$SURFV", Int},
    {"$TDCREATE", Real},
    {"$TDINDWG", Real},
    {"$TDUPDATE", Real},
    {"$TDUSRTIMER", Real},
    {"$TEXTSIZE", Real},
    {"$TEXTSTYLE", Text},
    {"$THICKNESS", Real},
    {"$TRACEWID", Real},
    {"$UCSNAME", Text},
    {"$UCSORG", Point},
    {"$UCSXDIR", Point},
    {"$UCSYDIR", Point},
    {"$USERI1", Int},
    {"$USERI2", Int},
    {"$USERI3", Int},
    {"$USERI4", Int},
    {"$USERI5", Int},
    {"$USERR1", Real},
    {"$USERR2", Real},
    {"$USERR3", Real},
    {"$USERR4", Real},
    {"$USERR5", Real},
    {"$USRTIMER", Int},
    {"$VIEWCTR", Point},
    {"$VIEWDIR", Point},
    {"$VIEWSIZE", Real},
    {"$WORLDVIEW", Int},
}};

namespace {

// This is a binary search. A result of DxfHeaderVariableCount, one past the last index, means the
// name is unknown. For a name that falls between two rows, lower_bound lands on the next row and
// the equality check fails.
std::size_t IndexOf(std::string_view name) {
  const auto& variables = CDxfHeaderSection::Variables;
  const auto found = std::lower_bound(variables.begin(), variables.end(), name,
                                      [](const TDxfHeaderVariable& v, std::string_view n) { return v.Name < n; });
  return found != variables.end() && found->Name == name ? static_cast<std::size_t>(found - variables.begin())
                                                         : DxfHeaderVariableCount;
}

}  // namespace

// Every value starts as the zero of its kind, so a variable absent from the file still holds a
// value of its own kind.
CDxfHeaderSection::CDxfHeaderSection() {
  for (std::size_t i = 0; i < DxfHeaderVariableCount; ++i) {
    switch (Variables[i].Kind) {
      case Text: Values[i] = std::string(); break;
      case Int: Values[i] = int32_t{0}; break;
      case Real: Values[i] = 0.0; break;
      case Point: Values[i] = CPoint3D(); break;
    }
  }
}

// Returns nullptr only for names outside the table. A known name absent from the file gives its
// starting value.
const TDxfHeaderValue* CDxfHeaderSection::Find(std::string_view name) const {
  const std::size_t index = IndexOf(name);
  return index < DxfHeaderVariableCount ? &Values[index] : nullptr;
}

void CDxfHeaderSection::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    // The ENDSEC group is consumed here, not put back.
    if (groups.Is(0, DxfKeyword::EndSec)) return;
    // Only code-9 groups name a variable. Any other group is skipped without a warning, including
    // the value groups of unknown variables.
    if (groups.Code != 9) continue;
    const bool insUnits = groups.Value == "$INSUNITS";
    const std::size_t index = IndexOf(groups.Value);
    if (index == DxfHeaderVariableCount && !insUnits) continue;
    // $INSUNITS is not in the table. It is read as an integer into InsUnits and never touches
    // Values, for which its index is out of range.
    const TDxfHeaderKind kind = insUnits ? Int : Variables[index].Kind;
    if (kind == Point) {
      Values[index] = ReadPoint(groups);
      continue;
    }
    // The input ended right after the name, so the variable keeps its earlier value.
    if (!groups.Next()) return;
    // A variable without its value group: the group that follows belongs to the header loop.
    if (groups.Code == 0 || groups.Code == 9) {
      groups.Unget();
      continue;
    }
    if (insUnits) {
      InsUnits = groups.IntValue();
      continue;
    }
    // The value group's code is not checked: any group but 0 or 9 is taken. Points were handled
    // above, so default covers Real. A repeated variable overwrites the earlier value.
    switch (kind) {
      case Text: Values[index] = groups.Value; break;
      case Int: Values[index] = groups.IntValue(); break;
      default: Values[index] = groups.RealValue(); break;
    }
  }
}

// Reads coordinates until the next code-0 or code-9 group, which it puts back. An axis without its
// group keeps CPoint3D's default; for example, 10 1.5 and 20 2.0 alone give X 1.5 and Y 2.0 only.
CPoint3D CDxfHeaderSection::ReadPoint(CDxfTokenizer& groups) {
  CPoint3D point;
  while (groups.Next()) {
    switch (groups.Code) {
      case 10: point.X = groups.RealValue(); break;
      case 20: point.Y = groups.RealValue(); break;
      case 30: point.Z = groups.RealValue(); break;
      case 0:
      case 9: groups.Unget(); return point;
      // Any other code inside a point costs one warning and does not end the point.
      default: groups.Warn(); break;
    }
  }
  // The input ended inside the point, and the coordinates read so far are returned.
  return point;
}

}  // namespace strovex
