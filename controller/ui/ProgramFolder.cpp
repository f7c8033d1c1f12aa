// The program folder from the platform layer, apart from the settings unit, which keeps a variable of
// the same name.
#include "platform/AppDir.h"

namespace strovex {

std::string ManagerProgramFolder() { return AppDir(); }

}  // namespace strovex
