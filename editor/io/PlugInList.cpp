#include "editor/io/PlugInList.h"

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "platform/AsciiText.h"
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
  const char* fileTypes = plugIn.GetFileTypes();
  if (!fileTypes || !*fileTypes) throw std::runtime_error("names no file types");
  plugIn.FileTypes = fileTypes;
  return plugIn;
}

// Refuses the whole array before anything is added to the document: an item without its points or with a
// coordinate that is no finite number or, in points, beyond the 32-bit range of the drawing's positions
// would crash the import or poison the drawing.
void CheckItems(const TPlugIn& plugIn, const PlugInItem* items, uint32_t count, double scale) {
  const std::string source = "The plug-in " + Quoted(FileNameOf(plugIn.DllPath));
  if (count > 0 && !items) throw std::runtime_error(source + " returned " + std::to_string(count) + " items without an item array.");
  for (uint32_t i = 0; i < count; ++i) {
    const PlugInItem& item = items[i];
    if (item.PointCount > 0 && !item.Points)
      throw std::runtime_error(source + " returned item " + std::to_string(i) + " with " + std::to_string(item.PointCount) +
                               " points but no point array.");
    for (uint32_t j = 0; j < item.PointCount; ++j)
      if (!(std::fabs(item.Points[j].X * scale) <= MaxPosition) || !(std::fabs(item.Points[j].Y * scale) <= MaxPosition))
        throw std::runtime_error(source + " returned item " + std::to_string(i) + " with point " + std::to_string(j) +
                                 " outside the numbers a drawing can hold.");
  }
}

void AddItem(TPolyLines& document, const TToolTable& tools, const PlugInItem& item, double scale) {
  const uint32_t count = item.PointCount;
  if (count == 0) return;
  if (count == 1) {
    TGrDrill* drill = document.AddDrill();
    drill->X = scale * item.Points[0].X;
    drill->Y = scale * item.Points[0].Y;
    tools.AssignToolByNumber(*drill, item.ToolNumber);
    drill->RecalcBounds();
    return;
  }
  // Pieces of at most MaxPlugInPolyLineVertices points; each after the first starts at the point the one
  // before it ended on, so the cut stays continuous across the split.
  uint32_t start = 0;
  for (;;) {
    const uint32_t end = count - start > MaxPlugInPolyLineVertices ? start + MaxPlugInPolyLineVertices : count;
    TGrPolyLine* line = document.AddPolyLine();
    tools.AssignToolByNumber(*line, item.ToolNumber);
    for (uint32_t j = start; j < end; ++j) line->AddVertex(-1, scale * item.Points[j].X, scale * item.Points[j].Y);
    line->RecalcBounds();
    if (end == count) break;
    start = end - 1;
  }
}

// Hands the items back to the plug-in that allocated them, however the conversion ended.
class TItemRelease {
 public:
  TItemRelease(const TPlugIn& plugIn, PlugInItem*& items, uint32_t& count) : FPlugIn(plugIn), FItems(items), FCount(count) {}
  ~TItemRelease() { FPlugIn.FreeMemory(&FItems, FCount); }
  TItemRelease(const TItemRelease&) = delete;
  TItemRelease& operator=(const TItemRelease&) = delete;

 private:
  const TPlugIn& FPlugIn;
  PlugInItem*& FItems;
  uint32_t& FCount;
};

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

bool TPlugInList::ImportFile(TPolyLines& document, const TToolTable& tools, const std::string& fileName) const {
  const TPlugIn* plugIn = FindPlugInForFile(fileName);
  if (!plugIn) throw std::runtime_error(FormatNotSupported);
  return ImportWithPlugIn(*plugIn, document, tools, fileName);
}

bool ImportWithPlugIn(const TPlugIn& plugIn, TPolyLines& document, const TToolTable& tools, const std::string& fileName,
                      int32_t percent) {
  CheckPointsPerMm(document.PointsPerMm);
  ScaleFromPercent(percent);  // refuses a scale of 0 before the plug-in sees it
  const double scale = document.PointsPerMm;
  TDocumentUpdate update(document);
  if (plugIn.LoadFile(fileName.c_str(), percent) == 0) return false;
  const std::vector<uint8_t> block = tools.CopyToolTable();
  plugIn.SetTools(block.data(), static_cast<int32_t>(tools.Records.size()));
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  {
    TItemRelease release(plugIn, items, count);
    plugIn.GetPolylines(&items, &count);
    // The plug-in has told the operator why its import ends; nothing more is said.
    if (PlugInImportEnded(items, count)) return false;
    CheckItems(plugIn, items, count, scale);
    for (uint32_t i = 0; i < count; ++i) AddItem(document, tools, items[i], scale);
  }
  // An item whose points were all one point leaves a polyline of one vertex: nothing to cut.
  document.DeleteShortPolyLines();
  return true;
}

}  // namespace strovex
