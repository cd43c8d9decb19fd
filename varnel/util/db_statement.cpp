/*
 * Builds the text of a statement together with its argument list, so that the placeholders and the
 * values keep the same order. Table and column names pass through identifier, while where and
 * orderBy go in exactly as given; values belong in args.
 */
#include "varnel/util/db_statement.h"

#include <stdexcept>

#include <QRegularExpression>
#include <QStringList>

namespace {

QString whereClause(const QString& where)
{
    // With an empty where, an update or delete touches every row of the table.
    return where.isEmpty() ? QString() : " WHERE " + where;
}

} // namespace

QString DbStatement::identifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    // SQL cannot bind a name as a parameter, so names are checked before they enter the text.
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("not a plain SQL name: " + name.toStdString());
    return '"' + name + '"';
}

DbStatement DbStatement::query(const QString& table, const QString& where, const QVariantList& args,
                               const QString& orderBy, int limit)
{
    QString sql = "SELECT * FROM " + identifier(table) + whereClause(where);
    if (!orderBy.isEmpty())
        sql += " ORDER BY " + orderBy;
    // Zero and negative limits both leave the clause out.
    if (limit > 0)
        sql += " LIMIT " + QString::number(limit);
    return {sql, args};
}

DbStatement DbStatement::insert(const QString& table, const QVariantMap& values, bool replace)
{
    QStringList columns;
    QStringList marks;
    QVariantList args;
    // The map iterates in key order: name "a" and id 1 give ("id", "name") VALUES (?, ?) with
    // arguments 1, "a". It must hold at least one column, as SQLite rejects an empty list.
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns.append(identifier(it.key()));
        marks.append(QStringLiteral("?"));
        args.append(it.value());
    }
    // On a key conflict REPLACE deletes the old row, so columns missing from values fall back to
    // their defaults.
    const QString verb = replace ? QStringLiteral("INSERT OR REPLACE INTO ") : QStringLiteral("INSERT INTO ");
    return {verb + identifier(table) + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", args};
}

DbStatement DbStatement::update(const QString& table, const QVariantMap& values, const QString& where,
                                const QVariantList& args)
{
    QStringList sets;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets.append(identifier(it.key()) + " = ?");
        bound.append(it.value());
    }
    // SET comes before WHERE in the text, so its values bind first: name "a" where "id = ?" with 7
    // binds "a", 7.
    bound.append(args);
    return {"UPDATE " + identifier(table) + " SET " + sets.join(", ") + whereClause(where), bound};
}

DbStatement DbStatement::deleteFrom(const QString& table, const QString& where, const QVariantList& args)
{
    return {"DELETE FROM " + identifier(table) + whereClause(where), args};
}
