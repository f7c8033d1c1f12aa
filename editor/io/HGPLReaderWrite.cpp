// Writing the drawing: the job-file header, every object's lines in document order, the trailer; or
// HPGL.
#include <chrono>
#include <ctime>

#include "editor/io/HGPLReader.h"
#include "foundation/RealText.h"
#include "platform/AtomicFile.h"

namespace strovex {

namespace {

std::string CreatedText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
  return text;
}

// Speeds in general notation with up to 15 significant digits, "." as separator.
std::string SpeedText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

// Lines on their way into a file: the text collected so far is written out whenever it holds a block,
// so a drawing of any size needs one block of memory for its text.
class TFileLineSink : public TLineSink {
 public:
  explicit TFileLineSink(TAtomicFileWriter& file) : FFile(file) { Text().reserve(BlockBytes + 4096); }
  void LineEnded() override {
    if (Text().size() >= BlockBytes) Flush();
  }
  void Flush() {
    FFile.Write(Text());
    Text().clear();
  }

 private:
  static constexpr std::size_t BlockBytes = 256 * 1024;
  TAtomicFileWriter& FFile;
};

}  // namespace

void THGPLReader::WriteHomeLine(TLineOutput out) const {
  static const char* const homeLines[] = {"HOME", "HOMEZ", "HOMEXY"};
  if (FSettings.HomeSetting < 3) out.WriteLine(ltNone, homeLines[FSettings.HomeSetting]);
}

void THGPLReader::WriteJobFile(TLineOutput out, bool toFile) {
  TPolyLines& doc = *Document;
  CheckPointsPerMm(doc.PointsPerMm);
  out.WriteLine(ltNone, "REM  Created ", CreatedText());
  out.WriteLine(ltNone, "REM  XOffset = ", doc.XOffset);
  out.WriteLine(ltNone, "REM  YOffset = ", doc.YOffset);
  out.WriteLine(ltNone, "REM  Count of objects = ", doc.Count());
  out.WriteLine(ltNone, "PointsPerMm ", doc.PointsPerMm);
  out.WriteLine(ltNone, "MaxSpeedTravelXY ", SpeedText(doc.MaxSpeedTravelXY));
  out.WriteLine(ltNone, "MaxSpeedCuttingXY ", SpeedText(doc.MaxSpeedCuttingXY));
  out.WriteLine(ltNone, "MaxSpeedZ ", SpeedText(doc.MaxSpeedZ));
  out.WriteLine(ltNone, "PowerXYZ 1, 1, 1");
  WriteHomeLine(out);
  out.WriteLine(ltNone);
  const TGrObj* previous = nullptr;
  for (int i = 0; i < doc.Count(); ++i) {
    TGrObj* object = doc.Objects(i);
    object->GenerateJobLines(previous, out);
    if (toFile) out.WriteLine(ltNone);
    previous = object;
  }
  WriteHomeLine(out);
}

void THGPLReader::WritePlotFile(TLineOutput out, bool toFile) {
  TPolyLines& doc = *Document;
  out.WriteLine(ltNone, "IN;");
  const TGrObj* previous = nullptr;
  for (int i = 0; i < doc.Count(); ++i) {
    TGrObj* object = doc.Objects(i);
    object->GenerateHpglLines(previous, out);
    if (toFile) out.WriteLine(ltNone);
    previous = object;
  }
}

std::string THGPLReader::JobFileText() {
  std::string text;
  WriteJobFile(text, true);
  return text;
}

std::string THGPLReader::PlotFileText() {
  std::string text;
  WritePlotFile(text, true);
  return text;
}

void THGPLReader::SaveDrawing(const std::string& fileName, TCommandLineList* strings) {
  const bool plot = Document->IsPlotDialect();
  if (strings) {
    TLineListUpdate update(strings);
    if (plot)
      WritePlotFile(strings->Lines, false);
    else
      WriteJobFile(strings->Lines, false);
    return;
  }
  // The new file replaces the old one in one step: a failed save never leaves half a job behind.
  TAtomicFileWriter file(fileName, fileName + ".tmp");
  TFileLineSink sink(file);
  if (plot)
    WritePlotFile(sink, true);
  else
    WriteJobFile(sink, true);
  sink.Flush();
  file.Commit();
}

}  // namespace strovex
