// The program-wide settings object and program folder; kept apart from the settings class so that
// the editor, which never creates the object, links no settings code through the job-file reader.
#include "jobs/TManagerConfig.h"

namespace strovex {

std::string AppDir;

std::unique_ptr<TManagerConfig> ManagerConfig;

}  // namespace strovex
