#pragma once

#include <functional>

// Creates and starts the process's one App, once, over a temporary data folder (XDG_DATA_HOME)
// and the package's assets, for tests of code that reaches its services through app().
void ensureTestApp();

// Runs the event loop until pred() holds or timeoutMs passes; returns pred(). The default is generous
// so that a loaded machine (sanitizers, parallel tests) does not fail a wait that would succeed.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 20000);
