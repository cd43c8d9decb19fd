#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A result row: column name to value (text, integer, real, bytes or null).
using DbRow = QVariantMap;
using DbRows = QList<DbRow>;

struct DbResult {
    DbRows rows;
    qint64 changes = 0;
    qint64 lastRowId = 0;
};

// One SQL statement with its bound values. Table and column names come only from our own code and
// are checked; every value is bound, never spliced into the text.
struct DbStatement {
    QString sql;
    QVariantList args;

    // SELECT * with an optional where text ("?" placeholders), order-by text and limit (0: none).
    static DbStatement query(const QString& table, const QString& where, const QVariantList& args,
                             const QString& orderBy = {}, int limit = 0);
    static DbStatement insert(const QString& table, const QVariantMap& values, bool replace = false);
    static DbStatement update(const QString& table, const QVariantMap& values, const QString& where,
                              const QVariantList& args);
    static DbStatement deleteFrom(const QString& table, const QString& where, const QVariantList& args);

    // A quoted identifier; throws std::invalid_argument for anything but letters, digits and "_".
    static QString identifier(const QString& name);
};
