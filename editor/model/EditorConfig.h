#pragma once
// The editor's persisted settings: every field of TEditorSettings is a published property stored
// under the editor's registry key.

#include <memory>
#include <string>

#include "editor/model/EditorSettings.h"
#include "foundation/IConfiguration.h"

namespace strovex {

inline constexpr const char* EditorKeyPath = "\\Software\\KestrelForge\\Tamblewick\\1.00";

class TPLTEditorConfig : public TIConfiguration, public TEditorSettings {
 public:
  TPLTEditorConfig(TRootKey root = TRootKey::HKEY_LOCAL_MACHINE, std::string keyPath = EditorKeyPath);
  void SetDefaults();
};

// The editor's one settings object; start-up code creates and loads it.
extern std::unique_ptr<TPLTEditorConfig> EditorConfig;

}  // namespace strovex
