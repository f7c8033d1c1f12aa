#pragma once
// The group reader of a DXF file. A group is two lines: an integer group code, then the value. Every
// reader of the drawing pulls groups one at a time from one shared tokenizer, looks at Code and Value,
// and may put the group it has just read back (Unget) so that the reader above it sees it again. Groups a
// reader cannot place become warning texts; reading goes on.
//
// The file is read as bytes in one forward pass: a CR LF pair is one line end, a lone CR stays in the
// value, and a UTF-8 byte-order mark at the very start is skipped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/dxf/DxfSource.h"
#include "plugins/dxf/DxfWarnings.h"

namespace strovex {

class CDxfTokenizer {
 public:
  // The source stays the caller's and must outlive the tokenizer.
  explicit CDxfTokenizer(TDxfSource& input);
  virtual ~CDxfTokenizer() = default;
  CDxfTokenizer(const CDxfTokenizer&) = delete;
  CDxfTokenizer& operator=(const CDxfTokenizer&) = delete;

  // True when a group is current; false once the input has ended or a group's code is -1 (and on every
  // later call). A code line that holds no integer raises EDxfError naming its line.
  bool Next();
  // The current group is read again by the next Next.
  void Unget() { Ungot = true; }
  // Records a warning about the current group.
  void Warn();

  // The value as an integer or a real (DxfNumbers.h). A real that is not finite raises EDxfError naming
  // the value's line in the file.
  int32_t IntValue() const;
  double RealValue() const;
  // The current value is exactly this keyword.
  bool Is(int code, std::string_view keyword) const { return Code == code && Value == keyword; }

  bool Ungot = false;
  int64_t Line = 0;    // 2 for every group read: the line of the value in a file without empty lines
  int32_t Code = -1;   // group code of the current group; -1 before the first
  std::string Value;   // value line of the current group, as read
  int64_t ValueLine = 0;  // the value's true line number in the file, for error messages
  TDxfWarnings Warnings;

 private:
  bool Fill();
  bool Available(std::size_t count);
  bool ReadCode(int64_t& code);
  void ReadValue();
  bool ReadLine(std::string& text, std::size_t limit);

  TDxfSource& FInput;
  std::vector<char> FBuffer;
  std::size_t FPos = 0;
  std::size_t FEnd = 0;
  std::string FCodeText;  // the current code line
  int64_t FLineEnds = 0;  // line feeds read so far
  bool FFinished = false;
};

}  // namespace strovex
