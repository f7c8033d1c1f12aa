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

}  // namespace

void THGPLReader::WriteHomeLine(TLineOutput out) const {
  static const char* const homeLines[] = {"HOME", "HOMEZ", "HOMEXY"};
  if (FSettings.HomeSetting < 3) out.push_back({homeLines[FSettings.HomeSetting], ltNone});
}

void THGPLReader::WriteJobFile(TLineOutput out, bool toFile) {
  TPolyLines& doc = *Document;
  CheckPointsPerMm(doc.PointsPerMm);
  out.push_back({"REM  Created " + CreatedText(), ltNone});
  out.push_back({"REM  XOffset = " + std::to_string(doc.XOffset), ltNone});
  out.push_back({"REM  YOffset = " + std::to_string(doc.YOffset), ltNone});
  out.push_back({"REM  Count of objects = " + std::to_string(doc.Count()), ltNone});
  out.push_back({"PointsPerMm " + std::to_string(doc.PointsPerMm), ltNone});
  out.push_back({"MaxSpeedTravelXY " + SpeedText(doc.MaxSpeedTravelXY), ltNone});
  out.push_back({"MaxSpeedCuttingXY " + SpeedText(doc.MaxSpeedCuttingXY), ltNone});
  out.push_back({"MaxSpeedZ " + SpeedText(doc.MaxSpeedZ), ltNone});
  out.push_back({"PowerXYZ 1, 1, 1", ltNone});
  WriteHomeLine(out);
  out.push_back({"", ltNone});
  const TGrObj* previous = nullptr;
  for (int i = 0; i < doc.Count(); ++i) {
    TGrObj* object = doc.Objects(i);
    object->GenerateJobLines(previous, out);
    if (toFile) out.push_back({"", ltNone});
    previous = object;
  }
  WriteHomeLine(out);
}

void THGPLReader::WritePlotFile(TLineOutput out, bool toFile) {
  TPolyLines& doc = *Document;
  out.push_back({"IN;", ltNone});
  const TGrObj* previous = nullptr;
  for (int i = 0; i < doc.Count(); ++i) {
    TGrObj* object = doc.Objects(i);
    object->GenerateHpglLines(previous, out);
    if (toFile) out.push_back({"", ltNone});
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
  WriteFileAtomically(fileName, plot ? PlotFileText() : JobFileText(), fileName + ".tmp");
}

}  // namespace strovex
