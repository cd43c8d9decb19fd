#pragma once

#include "tests/support/wait_until.h"

// Creates and starts the process's one App, once, over a temporary data folder (XDG_DATA_HOME)
// and the package's assets, for tests of the composition root.
void ensureTestApp();
