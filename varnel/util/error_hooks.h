#pragma once

#include <exception>

#include <QString>

class Loger;

// The three ways an error that no code caught reaches the main log.
class ErrorHooks {
public:
    // Where the hooks write: this log from now on, standard error while there is none. The
    // process has one set of hooks, so the composition root gives them its log once it exists.
    static void setLog(Loger* log);

    // Errors that escape an event handler (caught in the application's notify).
    static void reportUncaught(const std::exception* error, const QString& typeName);
    // Errors that escape the guarded start-up or a task that nobody awaits.
    static void reportZoned(const QString& error);
    // Errors that reach std::terminate; the process cannot go on after them.
    static void installTerminateHandler();

    static QString stackTrace();
    static QString typeName(const std::type_info& type);
};
