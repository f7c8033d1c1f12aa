#pragma once
// Open-dialog filters are kept in the form the plug-ins give them: pairs of a description and its patterns,
// all joined by "|", the patterns of one pair by ";" ("AutoCAD DXF files (*.dxf)|*.dxf"). Qt's file
// dialog takes "description (pattern pattern)" entries joined by ";;" and matches letter case exactly on
// Linux; this is the conversion for showing such a filter there.

#include <string>
#include <string_view>

namespace strovex {

// Every pair becomes its description (without a trailing parenthesised pattern list) and, in parentheses,
// its patterns in lower and in upper case: "AutoCAD DXF files (*.dxf *.DXF)". A description without
// patterns is left out.
std::string QtFileDialogFilter(std::string_view filter);

}  // namespace strovex
