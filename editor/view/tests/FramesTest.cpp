#include "editor/view/tests/ViewTestSupport.h"
