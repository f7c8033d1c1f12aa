#pragma once
// The two ways reading a DXF file can fail.

#include <stdexcept>
#include <string>

namespace strovex {

// The file cannot be opened for reading (missing, unreadable, a folder or no regular file).
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file opened but cannot be taken as a drawing: it holds a number that is not finite or a code line
// without a group code, it could not be read to its end, it expands to more than the conversion takes,
// or a point lands beyond the coordinates a drawing can hold. The message is for the operator.
class EDxfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The input holds no section of a DXF drawing (binary bytes, a text of another kind, an empty file).
class EDxfNotADrawing : public EDxfError {
 public:
  EDxfNotADrawing() : EDxfError("The file is not a DXF drawing.") {}
};

}  // namespace strovex
