/*
 * Works out the frame's choices and messages without any widget. OpenFileKind picks the reader
 * from the file name's extension. NothingToDrawText reads again a file that gave no objects and
 * picks a reason from its bytes, then from its kind. NewWindowPlace sizes each new document window
 * from the area and moves it one step from the window before it while it still fits. The remaining
 * functions only format captions and messages.
 */
#include "editor/ui/TMainFormValues.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "editor/io/HGPLReader.h"
#include "foundation/Format.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"

namespace strovex {

TOpenFileKind OpenFileKind(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  // Only the part after the last "/" is searched for a dot, so in "a.b/file" the dot in the folder
  // name gives no extension.
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // "x.plt" gives ".PLT", a plot file; "file" gives an empty extension, which falls through to
  // PlugIn.
  const std::string extension = dot == std::string_view::npos ? std::string() : UpperCaseText(name.substr(dot));
  if (extension == ".KF") return TOpenFileKind::JobFile;
  if (extension == ".PLT" || extension == ".HPGL" || extension == ".HPG" || extension == ".HP") return TOpenFileKind::PlotFile;
  return TOpenFileKind::PlugIn;
}

namespace {

// Only files that gave an empty drawing are looked at again; a larger one is not read whole.
constexpr std::size_t MaxDiagnosedSize = std::size_t{1} << 28;

// The statements that can place a point: PU, PD or PA with a digit after them. A drawing needs two
// statements, so a text without ";" between them gives nothing.
std::ptrdiff_t PenStatementCount(std::string_view text) {
  std::vector<std::string> statements;
  THGPLReader::SplitText(text, statements, ';');
  // A statement counts when its first two characters are PU, PD or PA and a digit appears anywhere
  // in it: "PD10,20" counts, a bare "PD" does not.
  return std::count_if(statements.begin(), statements.end(), [](const std::string& statement) {
    const std::string_view head = std::string_view(statement).substr(0, 2);
    return (head == "PU" || head == "PD" || head == "PA") && statement.find_first_of("0123456789") != std::string::npos;
  });
}

std::string NothingToDrawReason(const std::string& fileName, TOpenFileKind kind) {
  std::optional<std::string> text;
  // A read that throws leaves text unset, so the empty and binary checks are skipped and only the
  // kind decides the reason.
  try {
    text = ReadWholeFile(fileName, MaxDiagnosedSize);
  } catch (const std::exception&) {
  }
  if (text && text->empty()) return "the file is empty.";
  if (text && text->find('\0') != std::string::npos) return "it is a binary file, not a drawing written as text.";
  switch (kind) {
    case TOpenFileKind::PlotFile:
      // With the text unknown, or with two or more pen statements, the second, more general
      // plotter reason is given.
      if (text && PenStatementCount(*text) < 2) return "no PU/PD statements separated by ';' were found.";
      return "its PU/PD statements draw no line of two points and no drill point.";
    case TOpenFileKind::JobFile:
      return "it holds no MoveXY or Drill command.";
    case TOpenFileKind::PlugIn:
      break;
  }
  return "its reader converted nothing in it into lines or drill points.";
}

}  // namespace

std::string NothingToDrawText(const std::string& fileName, TOpenFileKind kind) {
  return "The file \"" + fileName + "\" holds nothing the editor can draw: " + NothingToDrawReason(fileName, kind);
}

TWindowPlace NewWindowPlace(int areaWidth, int areaHeight, const std::optional<TWindowPlace>& previous, int step) {
  const auto extent = [](int area, int least) {
    // Area 1000 x 700 gives max(480, 800) = 800 by max(360, 560) = 560; a 400-wide area gives
    // max(480, 320) = 480, cut back to 400; an area of 0 or less keeps the least size.
    const int extent = std::max(least, area * 4 / 5);
    return area > 0 ? std::min(extent, area) : extent;
  };
  TWindowPlace place{0, 0, extent(areaWidth, 480), extent(areaHeight, 360)};
  if (!previous) return place;
  const int left = previous->Left + step, top = previous->Top + step;
  // Area 1000 x 700, previous window at 180, 120, step 24: 204 + 800 > 1000, so the new window
  // goes back to 0, 0.
  if (left >= 0 && top >= 0 && left + place.Width <= areaWidth && top + place.Height <= areaHeight) {
    place.Left = left;
    place.Top = top;
  }
  return place;
}

std::string NotEnoughMemoryToOpenText(const std::string& fileName, TOpenFileKind kind) {
  switch (kind) {
    case TOpenFileKind::JobFile:
      return NotEnoughMemoryText("job file", fileName);
    case TOpenFileKind::PlotFile:
      return NotEnoughMemoryText("plotter file", fileName);
    case TOpenFileKind::PlugIn:
      break;
  }
  return NotEnoughMemoryText("file", fileName);
}

// Three open windows, the new one included, give "NONAME3".
std::string NonameCaption(int windowCount) { return "NONAME" + std::to_string(windowCount); }

std::string HelpFileMissingText(const std::string& fileName) { return Format("Help file \"%s\" not found!", fileName); }

}  // namespace strovex
