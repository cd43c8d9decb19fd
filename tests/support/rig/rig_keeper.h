#pragma once

#include "rig_setup.h"

// Runs sshd and inetd for the rig until SIGTERM or the end of its lifetime, then ends every process
// they started (the keeper adopts orphans as a subreaper) and tears the rig down. Never returns.
[[noreturn]] void runKeeper(const RigState& state, int lifetimeSeconds);
