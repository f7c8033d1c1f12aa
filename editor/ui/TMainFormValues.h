#pragma once
// What the editor's frame decides without its widgets: which reader opens a file, the caption of a new
// drawing, and the help file's message.

#include <string>
#include <string_view>

namespace strovex {

// The editor reads job files and plotter files itself; every other file goes to the plug-ins.
enum class TOpenFileKind { JobFile, PlotFile, PlugIn };

// By the file's extension (from the last "." of its name), in upper case: ".KF" a job file; ".PLT",
// ".HPGL" and ".HPG" a plotter file; anything else, no extension included, a plug-in's.
TOpenFileKind OpenFileKind(std::string_view fileName);

// "NONAME" and the number of open document windows, the new one included.
std::string NonameCaption(int windowCount);

// The help file beside the program, and the message when it is not there.
inline constexpr const char* HelpFileName = "Editor.chm";
std::string HelpFileMissingText(const std::string& fileName);

}  // namespace strovex
