/*
 * Calls a C function of a shared library that takes two UTF-8 texts and gives its rows as one
 * string. asyncCompare starts the call on a worker, where isolateCompare turns exceptions into a
 * Reply; back on the awaiting side a failed Reply becomes a DiffError again. The log is therefore
 * used only outside the worker.
 */
#include "varnel/compare/diff_ffi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include <QFile>
#include <QStringDecoder>

#include "varnel/compare/compare_worker.h"
#include "varnel/compare/diff_error.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

using CompareExport = int8_t (*)(const char* left, const char* right, char** out);

// Cannot load the library or find its export: the one failure that is also logged.
class LibraryMissing : public DiffError {
public:
    using DiffError::DiffError;
};

CompareExport loadCompare(const QString& path)
{
    // RTLD_NODELETE keeps the one loaded copy while every call still opens the library by path.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        throw LibraryMissing(QString::fromLocal8Bit(dlerror()));
    auto call = reinterpret_cast<CompareExport>(dlsym(library, "Compare"));
    // The function pointer stays valid after this close only because of RTLD_NODELETE.
    dlclose(library);
    if (!call)
        throw LibraryMissing("Compare not found in " + path);
    return call;
}

} // namespace

QString DiffFfi::getDllPath()
{
    return FileSys::getDllDir() + "libQuorrel.so";
}

QString DiffFfi::compare(const QString& left, const QString& right, const QString& path)
{
    const CompareExport call = loadCompare(path);
    // The library reads NUL-terminated texts: a NUL inside would cut a text short unnoticed.
    if (left.contains(QChar(0)) || right.contains(QChar(0)))
        throw DiffError("text holds a NUL character");

    char* rows = nullptr;
    int8_t status = 0;
    {
        // Both arrays must outlive the call, which reads their buffers; the block frees them
        // before the rows are decoded.
        const QByteArray leftBytes = left.toUtf8();
        const QByteArray rightBytes = right.toUtf8();
        status = call(leftBytes.constData(), rightBytes.constData(), &rows);
    }
    if (status == 0)
        throw DiffError("Compare reported failure");
    if (!rows)
        throw DiffError("Compare gave no text");
    // Frees the library's text on every way out from here, including the throw after a bad decode.
    struct Releaser {
        char* text;
        ~Releaser() { std::free(text); }
    } releaser{rows};
    // Stateless makes a sequence cut off at the end an error, where the decoder would otherwise
    // wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(rows, static_cast<qsizetype>(std::strlen(rows))));
    if (decoder.hasError())
        throw DiffError("Compare gave a text that is not UTF-8");
    return text;
}

DiffFfi::Reply DiffFfi::isolateCompare(const QString& left, const QString& right, const QString& path)
{
    try {
        return {compare(left, right, path), {}, false, false};
    } catch (const LibraryMissing& e) {
        // This handler must stand before the general one, which would catch LibraryMissing as well
        // and lose the flag that gets it logged.
        return {{}, QString::fromUtf8(e.what()), true, true};
    } catch (const std::exception& e) {
        return {{}, QString::fromUtf8(e.what()), true, false};
    }
}

// The log is held by reference across the await, so it must outlive the task.
QCoro::Task<QString> DiffFfi::asyncCompare(QString left, QString right, Loger& log)
{
    const QString path = getDllPath();
    std::function<Reply()> job = [left, right, path] { return isolateCompare(left, right, path); };
    QCoro::Task<Reply> worker = runInWorker(std::move(job));
    const Reply reply = co_await std::move(worker);
    if (reply.libraryMissing)
        log.error(Logs::main, "cvCompare fail, " + reply.error);
    if (reply.failed)
        throw DiffError(reply.error);
    co_return reply.text;
}
