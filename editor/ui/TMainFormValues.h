#pragma once
// What the editor's frame decides without its widgets: which reader opens a file, why a file gave
// nothing to draw, the caption of a new drawing, and the help file's message.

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

// "NONAME" and the number of open document windows, the new one included.
std::string NonameCaption(int windowCount);

// The help file beside the program, and the message when it is not there.
inline constexpr const char* HelpFileName = "Editor.chm";
std::string HelpFileMissingText(const std::string& fileName);

}  // namespace strovex
