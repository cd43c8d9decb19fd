#pragma once

#include <functional>
#include <optional>

#include <QStringList>

// The application library's entry: the runner loads the library at run time and finds it by name.
namespace AppEntry {

// Runs once the toolkit's application exists, before the client starts, with the arguments
// without the program name; an exit code ends the process at once.
using HostStart = std::function<std::optional<int>(const QStringList& args)>;

inline constexpr char kStartSymbol[] = "varnel_app_start";

} // namespace AppEntry

// Creates the toolkit's application, runs the host's start, then the client until it ends.
extern "C" int varnel_app_start(int argc, char** argv, const AppEntry::HostStart& hostStart);
