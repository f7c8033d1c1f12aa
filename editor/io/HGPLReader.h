#pragma once
// Reads plotter files (the HPGL statements PU, PD, PA, SP and LT) and job files into a document
// window's drawing, and writes the drawing as a job file or as HPGL. One per document window; it
// owns the window's document.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/io/PlotRecords.h"
#include "editor/io/PlotStatements.h"
#include "editor/model/PolyLines.h"
#include "platform/EventPacer.h"

namespace strovex {

class TToolTable;

// A header or trailer line of a written file; it belongs to no object.
inline constexpr int ltNone = -2;

class THGPLReader {
 public:
  // settings and tools must outlive the reader; view and listBox may be nullptr.
  THGPLReader(const TEditorSettings& settings, const TToolTable& tools, IDocumentView* view = nullptr,
              TCommandLineList* listBox = nullptr);

  std::unique_ptr<TPolyLines> Document;
  uint8_t CurrentPen = 0;
  uint8_t CurrentPenType = 1;  // pen number while parsing; current tool while loading a job file
  uint8_t CurrentLineType = 0;
  TPlotRecords Records;
  double Width = 0, Height = 0;
  double MaxX = -2147483647.0, MaxY = -2147483647.0;
  double MinX = 2147483647.0, MinY = 2147483647.0;
  bool ShiftToOrigin = true;
  std::vector<std::string> Mnemonics;
  TPlotStatements Statements;
  // Shows a warning to the operator (the job file without a PointsPerMm line).
  std::function<void(const std::string&)> OnWarning;

  // Plotter files: LoadPlotFile, ParseStatements and BuildDrawing, in this order. The file's text is
  // held until the statements are parsed, the records until the drawing is built. When memory runs out
  // in any of them, the error says so, naming the file; an error that quotes a statement quotes at
  // most its first 80 characters (StatementErrorText). Each hands control to the event loop through
  // pacer now and then; the drawing is the same as without.
  void LoadPlotFile(const std::string& fileName, TEventPacer pacer = {});
  void ReadStatements(std::string_view text);
  void ParseStatements(TEventPacer pacer = {});
  void BuildDrawing(TEventPacer pacer = {});
  void LoadJobFile(const std::string& fileName);
  void SetZoom(double zoom, TEventPacer pacer = {}) { Document->SetZoom(zoom, std::move(pacer)); }

  // Writes the drawing in the window's dialect: into strings when given, else into the file.
  void SaveDrawing(const std::string& fileName, TCommandLineList* strings);
  // The whole job file or HPGL text, lines ended by CR LF, as SaveDrawing writes it to a file.
  std::string JobFileText();
  std::string PlotFileText();
  // Into a file (toFile) each object's lines end with an empty line.
  void WriteJobFile(TLineOutput out, bool toFile);
  void WritePlotFile(TLineOutput out, bool toFile);

  // Cuts text at the separator; every piece is trimmed of blanks and control characters and
  // upper-cased. A separator at the very end gives no piece, an empty text none at all.
  static void SplitText(std::string_view text, std::vector<std::string>& list, char separator);

 private:
  bool IsAccepted(std::string_view statement) const;
  void ParseStatement(std::string_view statement, TEventPacer& pacer);
  void PlaceRecords(TEventPacer& pacer);
  void WriteHomeLine(TLineOutput out) const;
  std::string NotEnoughMemoryText() const;

  const TEditorSettings& FSettings;
  const TToolTable& FTools;
  bool FHasExtents = false;  // a drawing statement carried coordinates
  std::string FFileName;     // the plotter file read, for the messages
};

// The error of a statement that could not be parsed: its first 80 characters (control characters
// escaped) and the error that occurred.
std::string StatementErrorText(std::string_view statement, std::string_view error);

// Raises when a resolution of points per mm cannot be used for geometry.
void CheckPointsPerMm(int pointsPerMm);

// The message when memory runs out while a file is read: "Not enough memory to read the plotter file
// "x.plt"." for the file kind "plotter file".
std::string NotEnoughMemoryText(std::string_view fileKind, const std::string& fileName);

}  // namespace strovex
