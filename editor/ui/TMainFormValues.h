#pragma once
// What the editor's frame decides without its widgets: which reader opens a file, why a file gave
// nothing to draw, the caption and the place of a new drawing's window, and the help file's message.

#include <optional>
#include <string>
#include <string_view>

namespace strovex {

// The editor reads job files and plotter files itself; every other file goes to the plug-ins.
enum class TOpenFileKind { JobFile, PlotFile, PlugIn };

// By the file's extension (from the last "." of its name), in upper case: ".KF" a job file; ".PLT",
// ".HPGL", ".HPG" and ".HP" a plotter file; anything else, no extension included, a plug-in's.
TOpenFileKind OpenFileKind(std::string_view fileName);

// The message for a file that was read without an error but gave no object: the file's name and why,
// as far as its bytes tell ("The file "x.plt" holds nothing the editor can draw: the file is empty.").
std::string NothingToDrawText(const std::string& fileName, TOpenFileKind kind);

// The message when memory runs out while a file is opened, in the plotter reader's words: "Not enough
// memory to read the job file "x.kf"." ("plotter file", and "file" for a plug-in's).
std::string NotEnoughMemoryToOpenText(const std::string& fileName, TOpenFileKind kind);

// "NONAME" and the number of open document windows, the new one included.
std::string NonameCaption(int windowCount);

// A window's place inside the frame's area of document windows, in pixels from the area's top left corner.
struct TWindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TWindowPlace&) const = default;
};

// Where a new document window opens in an area of areaWidth x areaHeight: four fifths of the area, at
// least 480 x 360 but never larger than an area that has a size; one step (a title bar's height) right
// of and below the window opened before it, or at the top left corner when there is none or the step
// would take any part of the new window out of the area.
TWindowPlace NewWindowPlace(int areaWidth, int areaHeight, const std::optional<TWindowPlace>& previous, int step);

// The help file beside the program, and the message when it is not there.
inline constexpr const char* HelpFileName = "Editor.chm";
std::string HelpFileMissingText(const std::string& fileName);

}  // namespace strovex
