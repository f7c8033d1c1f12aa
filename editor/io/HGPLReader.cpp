#include "editor/io/HGPLReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>

#include "editor/io/ToolTable.h"
#include "jobs/JobCommandTable.h"
#include "platform/AtomicFile.h"
#include "platform/LogEscape.h"

namespace strovex {

namespace {

// A plotter file larger than this is refused rather than read into memory.
constexpr std::size_t MaxPlotFileSize = std::size_t{1} << 31;

// Integer conversion of a statement parameter; anything that is not one whole integer gives 0.
int32_t ParamToInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool IsDrawingCommand(std::string_view command) { return command == "PD" || command == "PA" || command == "PU"; }

// The characters of a statement a message quotes: enough to find it in the file; one statement may
// hold a whole drawing.
constexpr std::size_t StatementQuoteLimit = 80;
// How many parameters of one statement are read between two polls of the pacer.
constexpr std::size_t ParamsPerPoll = 4096;
// How many characters of one statement are counted between two looks of the pacer.
constexpr std::size_t CharsPerLook = std::size_t{1} << 20;

}  // namespace

std::string StatementErrorText(std::string_view statement, std::string_view error) {
  return "Error parsing CommandLine " + EscapeForLog(statement, StatementQuoteLimit) + "\r\nSystem error =\r\n" +
         std::string(error);
}

void CheckPointsPerMm(int pointsPerMm) {
  if (pointsPerMm <= 0) throw std::runtime_error("PointsPerMm must be above 0 (it is " + std::to_string(pointsPerMm) + ").");
}

THGPLReader::THGPLReader(const TEditorSettings& settings, const TToolTable& tools, IDocumentView* view, TCommandLineList* listBox)
    : Document(std::make_unique<TPolyLines>(settings, view)), FSettings(settings), FTools(tools) {
  Document->CommandListBox = listBox;
  SplitText(AcceptedMnemonics, Mnemonics, ',');
}

void THGPLReader::SplitText(std::string_view text, std::vector<std::string>& list, char separator) {
  for (std::string_view piece : TTextPieces(text, separator)) list.push_back(UpperCaseText(piece));
}

// The file is read straight into the buffer the statements are cut from: its bytes are written once.
void THGPLReader::LoadPlotFile(const std::string& fileName, TEventPacer pacer) {
  FFileName = fileName;
  try {
    std::optional<TFileContent> content = ReadFileContent(fileName, MaxPlotFileSize, pacer);
    if (!content) throw std::runtime_error("Cannot open file \"" + fileName + "\". No such file or directory");
    if (content->Size < content->Expected) throw std::runtime_error("Can not read all files");
    Statements.Assign(std::move(content->Bytes), content->Size, pacer);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(NotEnoughMemoryText());
  } catch (const std::exception& e) {
    throw std::runtime_error("Error Read file \"" + fileName + "\"\r\nSystem error = \r\n" + e.what());
  }
}

void THGPLReader::ReadStatements(std::string_view text) { Statements.Assign(text); }

std::string NotEnoughMemoryText(std::string_view fileKind, const std::string& fileName) {
  return "Not enough memory to read the " + std::string(fileKind) + " \"" + fileName + "\".";
}

std::string THGPLReader::NotEnoughMemoryText() const { return strovex::NotEnoughMemoryText("plotter file", FFileName); }

bool THGPLReader::IsAccepted(std::string_view statement) const {
  const std::string_view head = statement.substr(0, 2);
  return head.size() == 2 && std::find(Mnemonics.begin(), Mnemonics.end(), head) != Mnemonics.end();
}

void THGPLReader::ParseStatements(TEventPacer pacer) {
  Records.clear();
  CurrentPen = 0;
  try {
    for (std::string_view statement : Statements) {
      if (IsAccepted(statement)) ParseStatement(statement, pacer);
      pacer.Poll();
    }
  } catch (const std::bad_alloc&) {
    Records.clear();
    throw std::runtime_error(NotEnoughMemoryText());
  }
  // The records hold all that the drawing is built from; the file's text goes now, before the
  // drawing is built beside the records.
  Statements.clear();
  // A file without coordinates has an empty drawing, not one spanning the whole integer range.
  Width = FHasExtents ? std::fabs(MaxX - MinX) : 0;
  Height = FHasExtents ? std::fabs(MaxY - MinY) : 0;
}

void THGPLReader::ParseStatement(std::string_view statement, TEventPacer& pacer) {
  try {
    TglRec& record = Records.emplace_back();
    record.Command = statement.substr(0, 2);
    const std::string_view rest = statement.substr(2);
    // Pieces as SplitText cuts them (trimmed; letters never make an integer, so their case does not
    // matter), converted in place without copying each piece. A separator at the end gives no piece.
    const bool commas = rest.find(',') != std::string_view::npos;
    const std::string_view list = commas ? rest : TrimText(rest);
    const char separator = commas ? ',' : ' ';
    // A statement of a whole drawing holds tens of megabytes: counted a piece at a time.
    std::size_t count = !list.empty() && list.back() != separator ? 1 : 0;
    for (std::size_t from = 0; from < list.size(); from += CharsPerLook) {
      const std::string_view piece = list.substr(from, CharsPerLook);
      count += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), separator));
      pacer.Look();
    }
    record.Params = TStatementParams(count);
    std::size_t index = 0;
    // One statement may hold millions of parameters.
    for (std::string_view piece : TTextPieces(list, separator)) {
      if (index % TStatementParams::BlockSize == 0) record.Params.MakeBlockFor(index);
      record.Params[index++] = ParamToInt(piece);
      if (index % ParamsPerPoll == 0) pacer.Poll();
    }

    if (record.Command == "LT") CurrentLineType = record.Params.empty() ? 0 : static_cast<uint8_t>(record.Params[0]);
    if (record.Command == "SP") CurrentPenType = record.Params.empty() ? 1 : static_cast<uint8_t>(record.Params[0]);
    if (record.Command == "PD") CurrentPen = 1;
    if (record.Command == "PU") CurrentPen = 0;
    record.Pen = CurrentPen;
    record.PenType = CurrentPenType;
    record.LineType = CurrentLineType;

    if (IsDrawingCommand(record.Command) && record.Params.size() >= 2) {
      for (std::size_t i = 0; i + 1 < record.Params.size(); i += 2) {
        const double x = record.Params[i], y = record.Params[i + 1];
        MaxX = std::max(MaxX, x);
        MinX = std::min(MinX, x);
        MaxY = std::max(MaxY, y);
        MinY = std::min(MinY, y);
      }
      FHasExtents = true;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error(StatementErrorText(statement, e.what()));
  }
}

// Pen-up after pen-down starts a new polyline, so a polyline holds a run of travel vertices followed
// by the drawn ones. A pen-down in place (no coordinates, or the current position again) is a drill.
void THGPLReader::BuildDrawing(TEventPacer pacer) {
  if (Records.size() < 2) return;
  TDocumentUpdate update(*Document);
  const auto release = [this] {
    Records.clear();
    try {
      Document->SetZoom(1.0);
    } catch (...) {
      // The error that ended the build is the one to report.
    }
  };
  try {
    PlaceRecords(pacer);
  } catch (const std::bad_alloc&) {
    release();
    throw std::runtime_error(NotEnoughMemoryText());
  } catch (...) {
    release();
    throw;
  }
  // Its storage goes too: a window keeps its reader as long as it is open.
  Records.clear();
  Document->SetZoom(1.0, std::move(pacer));
}

void THGPLReader::PlaceRecords(TEventPacer& pacer) {
  TPolyLines& doc = *Document;
  const double zoom = doc.Zoom;
  doc.SetPageWidth(RoundToInt(2.0 * FSettings.cXOffset + Width));
  doc.SetPageHeight(RoundToInt(2.0 * FSettings.cYOffset + Height));
  doc.XOffset = FSettings.cXOffset;
  doc.YOffset = FSettings.cYOffset;
  // Plotter Y points up: flipping it against the greatest Y puts the drawing's top on the top margin.
  const double originX = ShiftToOrigin && FHasExtents ? RoundToInt(MinX) : 0;
  const double topY = FHasExtents ? MaxY : 0;
  auto place = [&](int32_t px, int32_t py) {
    return TRealPoint{(static_cast<double>(px) + FSettings.cXOffset - originX) * zoom, (FSettings.cYOffset + topY - py) * zoom};
  };

  TGrPolyLine* current = nullptr;
  int currentPen = 0;  // the pen of the last drawing statement: it decides the polyline's tool
  auto finishPolyLine = [&] {
    if (current) FTools.AssignToolByPen(*current, currentPen);
  };
  uint8_t previousPen = 1;
  TRealPoint position{};
  // Each record leaves the queue when it is taken, and a long statement gives its parameters back
  // block by block, so that the memory of the records goes while the drawing's grows.
  for (std::size_t i = 0; !Records.empty(); ++i) {
    pacer.Poll();
    TglRec record = std::move(Records.front());
    Records.pop_front();
    if (!IsDrawingCommand(record.Command)) continue;
    TStatementParams& params = record.Params;

    if (previousPen == 0 && record.Pen != 0) {
      bool drill = params.empty();
      if (params.size() == 2 && i > 0) {
        const TRealPoint p = place(params[0], params[1]);
        drill = p.X == position.X && p.Y == position.Y;
      }
      if (drill) {
        TGrDrill* point = doc.AddDrill();
        point->X = position.X;
        point->Y = position.Y;
        FTools.AssignToolByPen(*point, record.PenType);
        previousPen = record.Pen;
        continue;
      }
    }
    if (params.empty()) continue;
    if (i == 0 || (previousPen != 0 && record.Pen == 0) || !current) {
      finishPolyLine();
      current = doc.AddPolyLine();
    }
    for (std::size_t k = 0; k + 1 < params.size(); k += 2) {
      if (k % TStatementParams::BlockSize == 0) {
        params.ReleaseBefore(k);
        pacer.Poll();
      }
      position = place(params[k], params[k + 1]);
      const int before = current->VertexCount();
      TGrVertex* vertex = current->AddVertex(-1, position.X, position.Y);
      // A repeated point keeps its pen state, so the travel that reached it stays a travel.
      if (current->VertexCount() > before) vertex->PenDown = record.Pen != 0;
    }
    currentPen = record.PenType;
    previousPen = record.Pen;
  }
  finishPolyLine();
  doc.DeleteShortPolyLines(pacer);
  doc.GetBounds(pacer);
}

}  // namespace strovex
