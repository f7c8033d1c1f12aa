#include "editor/ui/TMainFormValues.h"

#include "foundation/Format.h"
#include "platform/AsciiText.h"

namespace strovex {

TOpenFileKind OpenFileKind(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string_view::npos ? std::string() : UpperCaseText(name.substr(dot));
  if (extension == ".KF") return TOpenFileKind::JobFile;
  if (extension == ".PLT" || extension == ".HPGL" || extension == ".HPG") return TOpenFileKind::PlotFile;
  return TOpenFileKind::PlugIn;
}

std::string NonameCaption(int windowCount) { return "NONAME" + std::to_string(windowCount); }

std::string HelpFileMissingText(const std::string& fileName) { return Format("Help file \"%s\" not found!", fileName); }

}  // namespace strovex
