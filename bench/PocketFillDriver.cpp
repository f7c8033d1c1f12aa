// Fills every closed polyline of a plotter file as the pocket-fill dialog would, so that the result
// and the time can be compared with other programs on the same files.
//   pocketfill --input FILE.plt --method raster|contour --diameter MM [--overlap PERCENT] [--dump OUT]
// A polyline counts as closed when its ends are at most one tool diameter apart. The dump holds each
// object the fill made: a "# tool N" line, then one "x y" line per point in millimetres (Y up).
// It also writes the benchmarks' outlines as plotter files to fill:
//   pocketfill --make square --size MM --output FILE.plt
//   pocketfill --make comb --teeth N --output FILE.plt
//   pocketfill --make zigzag --size MM --teeth N --output FILE.plt
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "bench/PocketShapes.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/ops/PocketFill.h"
#include "foundation/RealText.h"

using namespace strovex;

namespace {

void Dump(const TPolyLines& doc, int first, const std::string& fileName) {
  std::ofstream out(fileName, std::ios::binary);
  if (!out) throw std::runtime_error("Cannot create \"" + fileName + "\"");
  auto point = [&](double x, double y) {
    out << RealToText(x / doc.PointsPerMm) << ' ' << RealToText((doc.PageHeight - y) / doc.PointsPerMm) << '\n';
  };
  for (int i = first; i < doc.Count(); ++i) {
    const TGrObj& object = *doc.Objects(i);
    out << "# tool " << int{object.ToolNumber} << '\n';
    if (auto* line = dynamic_cast<const TGrPolyLine*>(&object))
      for (int k = 0; k < line->VertexCount(); ++k) point(line->Vertex(k)->X, line->Vertex(k)->Y);
    else
      point(object.GetFirstPoint().X, object.GetFirstPoint().Y);
  }
  if (!out.flush()) throw std::runtime_error("Cannot write \"" + fileName + "\"");
}

int MakeOutline(const std::string& shape, double sizeMm, int teeth, const std::string& fileName) {
  std::vector<TRealPoint> outline;
  if (shape == "square" && sizeMm > 0)
    outline = bench::SquareOutline(sizeMm);
  else if (shape == "comb" && teeth > 0)
    outline = bench::CombOutline(teeth);
  else if (shape == "zigzag" && sizeMm > 0 && teeth > 0)
    outline = bench::ZigzagOutline(sizeMm, teeth);
  else {
    std::fprintf(stderr, "usage: pocketfill --make square --size MM | comb --teeth N | zigzag --size MM --teeth N --output FILE.plt\n");
    return 2;
  }
  std::ofstream out(fileName, std::ios::binary);
  out << bench::PlotFileOf(outline);
  if (!out.flush()) {
    std::fprintf(stderr, "Cannot write \"%s\"\n", fileName.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, method, dump, make, output;
  double diameter = 0, sizeMm = 0;
  int overlap = 20, teeth = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--make") == 0)
      make = argv[i + 1];
    else if (std::strcmp(argv[i], "--size") == 0)
      sizeMm = StrToRealDef(argv[i + 1], 0);
    else if (std::strcmp(argv[i], "--teeth") == 0)
      teeth = StrToIntDef(argv[i + 1], 0);
    else if (std::strcmp(argv[i], "--output") == 0)
      output = argv[i + 1];
    else if (std::strcmp(argv[i], "--input") == 0)
      input = argv[i + 1];
    else if (std::strcmp(argv[i], "--method") == 0)
      method = argv[i + 1];
    else if (std::strcmp(argv[i], "--diameter") == 0)
      diameter = StrToRealDef(argv[i + 1], 0);
    else if (std::strcmp(argv[i], "--overlap") == 0)
      overlap = static_cast<int>(StrToRealDef(argv[i + 1], -1));
    else if (std::strcmp(argv[i], "--dump") == 0)
      dump = argv[i + 1];
  }
  if (!make.empty()) return MakeOutline(make, sizeMm, teeth, output);
  if (input.empty() || (method != "raster" && method != "contour") || !(diameter > 0) || overlap < 1 || overlap > 90) {
    std::fprintf(stderr, "usage: %s --input FILE.plt --method raster|contour --diameter MM [--overlap 1..90] [--dump OUT]\n", argv[0]);
    return 2;
  }
  try {
    TEditorSettings settings;
    TToolTable tools;
    ToolRecord tool;
    tool.ToolNumber = 1;
    tool.PenNumber = 1;
    tool.SetName("Pocket");
    tool.ToolDiameter = diameter;
    tool.ToolDepth = 1;
    tool.ZToolOffset = 1;
    tools.Records = {tool};
    THGPLReader reader(settings, tools);
    reader.LoadPlotFile(input);
    reader.ParseStatements();
    reader.BuildDrawing();
    TPolyLines& doc = *reader.Document;
    const int before = doc.Count();
    const double reach = diameter * doc.PointsPerMm;
    for (int i = 0; i < before; ++i) {
      auto* line = dynamic_cast<TGrPolyLine*>(doc.Objects(i));
      if (!line || line->VertexCount() < 3) continue;
      const TRealPoint a = line->GetFirstPoint(), b = line->GetLastPoint();
      if (PointDistance(a.X, a.Y, b.X, b.Y) <= reach) doc.Selects.Add(line);
    }
    const int contours = doc.Selects.Count();
    const TPocketFillChoice choice{1, OverlapFactor(overlap), 1, method == "raster" ? TPocketFillMethod::Scale : TPocketFillMethod::Vector};
    const auto start = std::chrono::steady_clock::now();
    FillSelectedPolyLines(doc, tools, choice);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long vertices = 0, drills = 0;
    for (int i = before; i < doc.Count(); ++i) {
      if (auto* line = dynamic_cast<const TGrPolyLine*>(doc.Objects(i)))
        vertices += line->VertexCount();
      else
        ++drills;
    }
    if (!dump.empty()) Dump(doc, before, dump);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d contours, %d objects made (%ld drills), %ld vertices, fill %.4f s, peak %ld KiB\n", contours, doc.Count() - before,
                drills, vertices, seconds, usage.ru_maxrss);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
