#pragma once
// The editor's import plug-ins: the libraries "PlugIns/*.so" beside the program, found once at start-up,
// the Open dialog's filter they extend, the choice of a plug-in for a file, and the import of a file
// through one of them into a document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/EventPacer.h"
#include "plugins/common/PlugInInterface.h"

namespace strovex {

class TPolyLines;
class TToolTable;

// The error for a file whose extension no plug-in names.
inline constexpr const char* FormatNotSupported = "Format not supported!";

// A polyline made from a plug-in's item holds at most this many vertices; longer items are split.
inline constexpr uint32_t MaxPlugInPolyLineVertices = 10000;

// One plug-in found by the scan, with its five functions bound, and ReleaseItems when it exports it. The
// library stays loaded until the process ends, so the functions stay valid and the plug-in keeps its
// state from one import to the next.
struct TPlugIn {
  std::string DllPath;    // full path of the library
  std::string FileTypes;  // GetFileTypes' text: description and patterns joined by "|"
  PlugInFreeMemoryFn* FreeMemory = nullptr;
  PlugInGetFileTypesFn* GetFileTypes = nullptr;
  PlugInGetPolylinesFn* GetPolylines = nullptr;
  PlugInLoadFileFn* LoadFile = nullptr;
  PlugInSetToolsFn* SetTools = nullptr;
  PlugInReleaseItemsFn* ReleaseItems = nullptr;  // null: FreeMemory takes the items back all at once
  TDynamicLibrary Library;
};

class TPlugInList {
 public:
  // The plug-in folder beside the program: its folder, "PlugIns" and "/".
  static std::string ProgramPlugInFolder();

  // Replaces the list by the plug-ins of folder (ending with "/"): every regular "*.so" file in name
  // order that loads, has all five functions and names its file types. Any other is skipped and
  // ScanMessages() gets a line naming it; a missing folder holds no plug-ins.
  void ScanPlugIns(const std::string& folder);
  // Appends a plug-in, loaded and bound, as the last entry.
  void AddPlugIn(TPlugIn plugIn);
  // Empties the list and the scan's messages; the libraries stay loaded.
  void Clear();
  int Count() const { return static_cast<int>(FEntries.size()); }
  const TPlugIn& Entries(int index) const { return FEntries.at(static_cast<std::size_t>(index)); }
  // Why libraries of the last scan were skipped, one line each.
  const std::vector<std::string>& ScanMessages() const { return FScanMessages; }

  // An Open-dialog filter ("description|patterns|...") with "|" and every plug-in's file types appended,
  // in list order.
  std::string ExtendFilter(const std::string& filter) const;
  // The first plug-in whose file types hold the file's extension; nullptr when none does or the name has
  // no extension.
  const TPlugIn* FindPlugInForFile(std::string_view fileName) const;

  // Imports the file through the plug-in that reads its extension (see ImportWithPlugIn). Without one
  // raises "Format not supported!".
  bool ImportFile(TPolyLines& document, const TToolTable& tools, const std::string& fileName,
                  TEventPacer pacer = {}) const;

 private:
  std::vector<TPlugIn> FEntries;
  std::vector<std::string> FScanMessages;
};

// True when fileTypes, in upper case, holds the extension of fileName (from the last dot of its name,
// the dot included) in upper case.
bool FileTypesContainExtension(std::string_view fileTypes, std::string_view fileName);

// Imports fileName through plugIn into document, inside one update of the document: LoadFile(name,
// percent), and when that returned non-zero, SetTools with the whole tool table, GetPolylines, the
// conversion of the items, and FreeMemory, called once with GetPolylines' outputs whenever GetPolylines
// has run, also when the items are refused. A plug-in with ReleaseItems has its items back as they are
// copied (each item, and the leading points of a long one while it is split; see PlugInInterface.h),
// and FreeMemory then releases what is left. Items of two or more points
// become polylines of at most MaxPlugInPolyLineVertices vertices (a longer item continues in the next
// polyline from the joint point), items of one point drill points, items without points nothing; X and
// Y are millimetres, scaled by the document's PointsPerMm. The check and the conversion hand control to
// the event loop through pacer now and then. Returns false when LoadFile returned 0 (the file could not
// be read or the operator cancelled) or GetPolylines marked the import as ended (the plug-in told the
// operator why itself); the caller then adds no message of its own. A document without a usable
// PointsPerMm, a percent of 0 and items that are not sound (no point array for their points,
// coordinates that are not finite numbers) raise errors; refused items add nothing.
bool ImportWithPlugIn(const TPlugIn& plugIn, TPolyLines& document, const TToolTable& tools,
                      const std::string& fileName, int32_t percent = 100, TEventPacer pacer = {});

}  // namespace strovex
