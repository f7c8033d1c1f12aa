#include "editor/io/PlugInList.h"

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "platform/AsciiText.h"
#include "platform/EventPacer.h"
#include "platform/FileError.h"
#include "platform/FolderListing.h"
#include "platform/LogEscape.h"
#include "platform/ProgramFolder.h"
#include "plugins/common/PlugInScale.h"

namespace strovex {

namespace {

// The largest distance from the origin, in points, that a drawing's positions can take.
constexpr double MaxPosition = 2147483647.0;

std::string Quoted(const std::string& path) { return "\"" + EscapeForLog(path) + "\""; }

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Binds one export; a missing one raises the message that names it.
template <class Function>
Function* Bind(TDynamicLibrary& library, const char* name) {
  Function* function = library.Get<Function>(name);
  if (!function) throw std::runtime_error(std::string("not found function in DLL \"") + name + "\"");
  return function;
}

TPlugIn LoadPlugIn(const std::string& path) {
  TPlugIn plugIn;
  plugIn.DllPath = path;
  // Libraries that made Qt objects must never be unloaded: they stay until the process ends.
  if (!plugIn.Library.Open(path, true)) throw std::runtime_error("cannot be loaded: " + plugIn.Library.Error());
  plugIn.FreeMemory = Bind<PlugInFreeMemoryFn>(plugIn.Library, "FreeMemory");
  plugIn.GetFileTypes = Bind<PlugInGetFileTypesFn>(plugIn.Library, "GetFileTypes");
  plugIn.GetPolylines = Bind<PlugInGetPolylinesFn>(plugIn.Library, "GetPolylines");
  plugIn.LoadFile = Bind<PlugInLoadFileFn>(plugIn.Library, "LoadFile");
  plugIn.SetTools = Bind<PlugInSetToolsFn>(plugIn.Library, "SetTools");
  plugIn.ReleaseItems = plugIn.Library.Get<PlugInReleaseItemsFn>("ReleaseItems");
  const char* fileTypes = plugIn.GetFileTypes();
  if (!fileTypes || !*fileTypes) throw std::runtime_error("names no file types");
  plugIn.FileTypes = fileTypes;
  return plugIn;
}

std::string PlugInSource(const TPlugIn& plugIn) { return "The plug-in " + Quoted(FileNameOf(plugIn.DllPath)); }

// Refuses the whole array before anything is added to the document when an item has no points to read:
// that would crash the import.
void CheckItems(const TPlugIn& plugIn, const PlugInItem* items, uint32_t count) {
  const std::string source = PlugInSource(plugIn);
  if (count > 0 && !items) throw std::runtime_error(source + " returned " + std::to_string(count) + " items without an item array.");
  for (uint32_t i = 0; i < count; ++i)
    if (items[i].PointCount > 0 && !items[i].Points)
      throw std::runtime_error(source + " returned item " + std::to_string(i) + " with " + std::to_string(items[i].PointCount) +
                               " points but no point array.");
}

// A coordinate that is no finite number or, in points, beyond the 32-bit range of the drawing's
// positions would poison the drawing. The points are checked as they are copied, a piece at a time
// without a branch per point (a NaN fails the comparison too), so that a huge array is read once; the
// point to name is looked for only when a piece holds one, and the import then takes back what it
// added.
bool Inside(const TRealPoint& point) { return (std::fabs(point.X) <= MaxPosition) & (std::fabs(point.Y) <= MaxPosition); }

[[noreturn]] void RefuseOutsidePoint(const TPlugIn& plugIn, uint32_t index, const PlugInItem& item, uint32_t start, double scale) {
  uint32_t j = start;
  while (j + 1 < item.PointCount && Inside({scale * item.Points[j].X, scale * item.Points[j].Y})) ++j;
  throw std::runtime_error(PlugInSource(plugIn) + " returned item " + std::to_string(index) + " with point " + std::to_string(j) +
                           " outside the numbers a drawing can hold.");
}

// Ends the import with the one FreeMemory call that every plug-in expects, with GetPolylines' outputs
// (a count of 0 when there were none). A plug-in with ReleaseItems has its items back before that, as
// soon as they are copied, so that a huge drawing does not stand in memory twice: each item once it is
// in the document, and the points of a long item already copied after each polyline it was split into.
class TItemRelease {
 public:
  explicit TItemRelease(const TPlugIn& plugIn) : FPlugIn(plugIn) {}
  ~TItemRelease() { FPlugIn.FreeMemory(&Items, Count); }
  TItemRelease(const TItemRelease&) = delete;
  TItemRelease& operator=(const TItemRelease&) = delete;

  // The item at index has been copied.
  void GiveBack(uint32_t index) {
    if (!FPlugIn.ReleaseItems) return;
    PlugInItem* item = Items + index;
    FPlugIn.ReleaseItems(&item, 1);
  }
  // The first `points` points of the item at index have been copied and are not needed again.
  void GiveBackLeadingPoints(uint32_t index, uint32_t points) {
    if (!FPlugIn.ReleaseItems) return;
    PlugInItem leading = Items[index];
    leading.PointCount = points;
    PlugInItem* record = &leading;
    FPlugIn.ReleaseItems(&record, 1);
  }

  PlugInItem* Items = nullptr;  // GetPolylines' outputs
  uint32_t Count = 0;

 private:
  const TPlugIn& FPlugIn;
};

// Adds the item at index of release's array to the document and gives it back; piece is room for the
// points of one polyline.
void AddItem(const TPlugIn& plugIn, TPolyLines& document, const TToolTable& tools, TItemRelease& release, uint32_t index,
             double scale, std::vector<TRealPoint>& piece, TEventPacer& pacer) {
  const PlugInItem& item = release.Items[index];
  const uint32_t count = item.PointCount;
  if (count == 1) {
    const TRealPoint at{scale * item.Points[0].X, scale * item.Points[0].Y};
    if (!Inside(at)) RefuseOutsidePoint(plugIn, index, item, 0, scale);
    TGrDrill* drill = document.AddDrill();
    drill->X = at.X;
    drill->Y = at.Y;
    tools.AssignToolByNumber(*drill, item.ToolNumber);
    drill->RecalcBounds();
  } else if (count > 1) {
    // Pieces of at most MaxPlugInPolyLineVertices points; each after the first starts at the point the
    // one before it ended on, so the cut stays continuous across the split.
    uint32_t start = 0;
    for (;;) {
      const uint32_t end = count - start > MaxPlugInPolyLineVertices ? start + MaxPlugInPolyLineVertices : count;
      // A point on the one before it adds no vertex. Every point is written and kept by moving on, the
      // last one kept held aside: nothing waits for a comparison or for the point just stored.
      piece.resize(end - start);
      TRealPoint* kept = piece.data();
      TRealPoint last{scale * item.Points[start].X, scale * item.Points[start].Y};
      bool inside = Inside(last);
      *kept++ = last;
      for (uint32_t j = start + 1; j < end; ++j) {
        const TRealPoint point{scale * item.Points[j].X, scale * item.Points[j].Y};
        inside &= Inside(point);
        *kept = point;
        const bool moved = !(point == last);
        kept += moved;
        last = moved ? point : last;
      }
      piece.resize(static_cast<std::size_t>(kept - piece.data()));
      if (!inside) RefuseOutsidePoint(plugIn, index, item, start, scale);
      TGrPolyLine* line = document.AddPolyLine();
      tools.AssignToolByNumber(*line, item.ToolNumber);
      line->AppendVertices(piece);
      line->RecalcBounds();
      pacer.Poll();
      if (end == count) break;
      start = end - 1;
      release.GiveBackLeadingPoints(index, start);
    }
  }
  release.GiveBack(index);
  pacer.Poll();
}

}  // namespace

std::string TPlugInList::ProgramPlugInFolder() { return ProgramFolder() + "PlugIns/"; }

void TPlugInList::Clear() {
  FEntries.clear();
  FScanMessages.clear();
}

void TPlugInList::AddPlugIn(TPlugIn plugIn) { FEntries.push_back(std::move(plugIn)); }

void TPlugInList::ScanPlugIns(const std::string& folder) {
  Clear();
  std::vector<std::string> names;
  try {
    names = ListFolderFiles(folder, "*.so");
  } catch (const EFileError& e) {
    if (e.Code() != ENOENT) FScanMessages.push_back(std::string("No plug-ins were loaded: ") + e.what());
    return;
  }
  for (const std::string& name : names) {
    const std::string path = folder + name;
    try {
      AddPlugIn(LoadPlugIn(path));
    } catch (const std::exception& e) {
      FScanMessages.push_back("The plug-in " + Quoted(path) + " is skipped: " + e.what());
    }
  }
}

std::string TPlugInList::ExtendFilter(const std::string& filter) const {
  std::string extended = filter;
  for (const TPlugIn& plugIn : FEntries) extended += "|" + plugIn.FileTypes;
  return extended;
}

bool FileTypesContainExtension(std::string_view fileTypes, std::string_view fileName) {
  const std::string_view name = fileName.substr(fileName.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return UpperCaseText(fileTypes).find(UpperCaseText(name.substr(dot))) != std::string::npos;
}

const TPlugIn* TPlugInList::FindPlugInForFile(std::string_view fileName) const {
  for (const TPlugIn& plugIn : FEntries)
    if (FileTypesContainExtension(plugIn.FileTypes, fileName)) return &plugIn;
  return nullptr;
}

bool TPlugInList::ImportFile(TPolyLines& document, const TToolTable& tools, const std::string& fileName,
                             TEventPacer pacer) const {
  const TPlugIn* plugIn = FindPlugInForFile(fileName);
  if (!plugIn) throw std::runtime_error(FormatNotSupported);
  return ImportWithPlugIn(*plugIn, document, tools, fileName, 100, std::move(pacer));
}

bool ImportWithPlugIn(const TPlugIn& plugIn, TPolyLines& document, const TToolTable& tools, const std::string& fileName,
                      int32_t percent, TEventPacer pacer) {
  CheckPointsPerMm(document.PointsPerMm);
  ScaleFromPercent(percent);  // refuses a scale of 0 before the plug-in sees it
  const double scale = document.PointsPerMm;
  TDocumentUpdate update(document);
  if (plugIn.LoadFile(fileName.c_str(), percent) == 0) return false;
  const std::vector<uint8_t> block = tools.CopyToolTable();
  plugIn.SetTools(block.data(), static_cast<int32_t>(tools.Records.size()));
  {
    TItemRelease release(plugIn);
    plugIn.GetPolylines(&release.Items, &release.Count);
    // The plug-in has told the operator why its import ends; nothing more is said.
    if (PlugInImportEnded(release.Items, release.Count)) return false;
    CheckItems(plugIn, release.Items, release.Count);
    const int before = document.Count();
    try {
      std::vector<TRealPoint> piece;
      for (uint32_t i = 0; i < release.Count; ++i) AddItem(plugIn, document, tools, release, i, scale, piece, pacer);
    } catch (...) {
      // The document is left as it was before the import.
      std::unordered_set<const TGrObj*> added;
      for (int i = before; i < document.Count(); ++i) added.insert(document.Objects(i));
      document.DeleteObjectsIf([&added](const TGrObj& object) { return added.contains(&object); });
      throw;
    }
  }
  // An item whose points were all one point leaves a polyline of one vertex: nothing to cut.
  document.DeleteShortPolyLines(pacer);
  return true;
}

}  // namespace strovex
