#pragma once
// Files that are read without an error but give nothing to draw, with the reason the editor gives. A
// file that its plug-in refuses itself names the plug-in's own message instead: the editor never sees
// it.

#include <string>
#include <vector>

namespace strovex::testing_support {

struct TNothingToDrawCase {
  const char* name;
  std::string content;
  const char* why;
  const char* plugInRefusal = nullptr;
};

inline std::vector<TNothingToDrawCase> NothingToDrawCases() {
  return {
      {"empty.plt", "", "the file is empty."},
      {"empty.dxf", "", "the file is empty."},
      {"picture.plt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR;PD1,2;", 22),
       "it is a binary file, not a drawing written as text."},
      {"picture.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\x12", 24),
       "it is a binary file, not a drawing written as text.", "\"picture.dxf\" is not a DXF drawing."},
      {"other.plt", "IN;SP1;XX5;LT2;", "no PU/PD statements separated by ';' were found."},
      {"unseparated.plt", "IN SP1 PU0,0 PD100,100 PD200,0", "no PU/PD statements separated by ';' were found."},
      {"newlines.plt", "PU0,0\nPD100,100\n", "no PU/PD statements separated by ';' were found."},
      {"moves.plt", "IN;SP1;PU;PD;", "no PU/PD statements separated by ';' were found."},
      {"one point.plt", "IN;SP1;PU10,10;PU10,10;",
       "its PU/PD statements draw no line of two points and no drill point."},
      {"header.kf", "PointsPerMm 40\r\nHOME\r\n", "it holds no MoveXY or Drill command."},
      {"splines.dxf", "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n62\n1\n71\n3\n72\n0\n73\n0\n0\nENDSEC\n0\nEOF\n",
       "its reader converted nothing in it into lines or drill points."},
  };
}

}  // namespace strovex::testing_support
