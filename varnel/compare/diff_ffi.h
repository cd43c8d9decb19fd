#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class Loger;

// The door to the line-diff library (libQuorrel.so in the package's library folder). No state:
// the library is opened by path on every call, and each compare runs on a worker of its own.
class DiffFfi {
public:
    // What the worker hands back: the library's text, or why there is none.
    struct Reply {
        QString text;
        QString error;
        bool failed = false;
        bool libraryMissing = false; // the library or its export could not be found
    };

    // The library's rows for the two texts. Throws DiffError when the library cannot be loaded or
    // lacks Compare (both also logged as "cvCompare fail, " and the reason), or reports failure.
    static QCoro::Task<QString> asyncCompare(QString left, QString right, Loger& log);

    static QString getDllPath();

    // The worker's entry: one call, one reply, nothing thrown.
    static Reply isolateCompare(const QString& left, const QString& right, const QString& path);

    // One call of Compare; throws DiffError on any failure.
    static QString compare(const QString& left, const QString& right, const QString& path);
};
