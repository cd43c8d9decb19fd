#pragma once

#include <functional>

// Runs the event loop until pred() holds or timeoutMs passes; returns pred(). The default is generous
// so that a loaded machine (sanitizers, parallel tests) does not fail a wait that would succeed.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 20000);
