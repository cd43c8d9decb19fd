/*
 * Formats errors that nothing caught, adds a stack trace and writes them to the main log, or to
 * standard error while no log is set. The report functions return to their caller, while the
 * terminate handler writes its text and then aborts.
 */
#include "varnel/util/error_hooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <typeinfo>

#include <QStringList>

#include "varnel/util/loger.h"

namespace {

// Atomic because std::terminate can be reached on a thread other than the one that sets the log.
std::atomic<Loger*> sink{nullptr};

void writeError(const QString& text)
{
    if (Loger* log = sink.load()) {
        log->error(Logs::main, text);
    } else {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
}

[[noreturn]] void onTerminate()
{
    QString what = QStringLiteral("unknown error");
    // Terminate can also be called with no exception in flight, which leaves the text at "unknown
    // error".
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = QString::fromUtf8(e.what());
        } catch (...) {
        }
    }
    writeError("isolate exception: " + what + "\n" + ErrorHooks::stackTrace());
    // Abort runs no destructors, so whatever the log still holds must be flushed first.
    if (Loger* log = sink.load())
        log->flush();
    std::abort();
}

} // namespace

void ErrorHooks::setLog(Loger* log)
{
    // The log is not owned; pass null before it is destroyed, which sends later errors to standard
    // error.
    sink.store(log);
}

void ErrorHooks::reportUncaught(const std::exception* error, const QString& typeName)
{
    const QString details = error ? QString::fromUtf8(error->what()) : QStringLiteral("unknown error");
    // The summary is the first line alone: "a\nb" gives "a".
    const QString summary = details.section('\n', 0, 0);
    writeError("uncaught exception: " + details + "\n" + summary + "\nwidgets\n" + typeName + ": " + details + "\n"
               + stackTrace());
}

void ErrorHooks::reportZoned(const QString& error)
{
    writeError("zoned exception: " + error + "\n" + stackTrace());
}

void ErrorHooks::installTerminateHandler()
{
    std::set_terminate(onTerminate);
}

QString ErrorHooks::stackTrace()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    // Frame 0 is this function, so the trace starts at its caller.
    for (int i = 1; i < count; ++i)
        lines.append(QString::fromLocal8Bit(symbols[i]));
    // The array and its strings are one allocation, released by a single free once the strings are
    // copied.
    std::free(symbols);
    return lines.join('\n');
}

QString ErrorHooks::typeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails the raw name is used, and freeing the null pointer does nothing.
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}
