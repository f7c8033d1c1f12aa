#pragma once
// Group codes as tables: one row per group code, naming the field the group's value goes to and how
// the value text is converted. The readers of entities, table entries and vertices look a group's code
// up in their class's table instead of testing codes one after the other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/dxf/DxfTokenizer.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

// How a value is converted: a real, an integer, the text as it stands, or one coordinate of a point
// (a point takes three groups whose codes differ by 10: X, Y, Z).
enum class TDxfFieldType { Real, Int, Text, X, Y, Z };

template <class T>
struct TDxfField {
  int32_t Code;
  std::string_view Name;
  TDxfFieldType Type;
  double T::*Real = nullptr;
  int32_t T::*Int = nullptr;
  std::string T::*Text = nullptr;
  CPoint3D T::*Point = nullptr;
};

template <class T>
constexpr TDxfField<T> RealField(int32_t code, std::string_view name, double T::*field) {
  return {code, name, TDxfFieldType::Real, field};
}
template <class T>
constexpr TDxfField<T> IntField(int32_t code, std::string_view name, int32_t T::*field) {
  return {code, name, TDxfFieldType::Int, nullptr, field};
}
template <class T>
constexpr TDxfField<T> TextField(int32_t code, std::string_view name, std::string T::*field) {
  return {code, name, TDxfFieldType::Text, nullptr, nullptr, field};
}
// One coordinate of a point field; axis is X, Y or Z.
template <class T>
constexpr TDxfField<T> PointField(int32_t code, std::string_view name, CPoint3D T::*field, TDxfFieldType axis) {
  return {code, name, axis, nullptr, nullptr, nullptr, field};
}

// Stores the current group in the field of object that the table gives for its code; false when no row
// takes the code. A later group with the same code overwrites an earlier one.
template <class T, std::size_t N>
bool ReadField(T& object, const std::array<TDxfField<T>, N>& fields, const CDxfTokenizer& groups) {
  for (const TDxfField<T>& field : fields) {
    if (field.Code != groups.Code) continue;
    switch (field.Type) {
      case TDxfFieldType::Real: object.*field.Real = groups.RealValue(); break;
      case TDxfFieldType::Int: object.*field.Int = groups.IntValue(); break;
      case TDxfFieldType::Text: object.*field.Text = groups.Value; break;
      case TDxfFieldType::X: (object.*field.Point).X = groups.RealValue(); break;
      case TDxfFieldType::Y: (object.*field.Point).Y = groups.RealValue(); break;
      case TDxfFieldType::Z: (object.*field.Point).Z = groups.RealValue(); break;
    }
    return true;
  }
  return false;
}

}  // namespace strovex
