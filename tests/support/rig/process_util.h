#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Runs a program (no shell) with the given standard input and waits for it; returns its exit code,
// or -1 when it could not run or took longer than timeoutSeconds (it is then killed).
int runProgram(const std::vector<std::string>& args, const std::string& input = {}, int timeoutSeconds = 30);

// Starts a program with its output appended to logFile; it gets SIGTERM when its parent dies.
pid_t startProgram(const std::vector<std::string>& args, const std::string& logFile);

// The process ids whose parent is the given process.
std::vector<pid_t> childrenOf(pid_t parent);
bool processAlive(pid_t pid);

std::string randomText(size_t length);
// A TCP port on 127.0.0.1 that nobody listens on right now.
int freeLoopbackPort();
bool canConnect(int port);
