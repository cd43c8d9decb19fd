#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "varnel/model/local_cmd.h"
#include "varnel/widget/cv/match_delegate.h"

// The session's recorded outputs as table rows, newest first, filtered by a search over the
// commands; one row per shown record, drawn on demand.
class CliRecordModel : public QAbstractTableModel {
public:
    // Where the search text starts in the command, for the highlight; -1 without one.
    static constexpr int kMatchRole = MatchDelegate::kStartRole;
    static constexpr int kMatchLengthRole = MatchDelegate::kLengthRole;

    // The type column's text of a command.
    using TypeOf = std::function<QString(const QString& command)>;

    explicit CliRecordModel(TypeOf typeOf, QObject* parent = nullptr);

    // Takes the records, sorted newest first, and shows them all.
    void setRecords(QList<LocalCmd> records);
    // Shows the records whose command holds the text, ignoring letter case; all for "".
    void search(const QString& text);

    const QList<LocalCmd>& records() const { return m_records; }
    LocalCmd& record(int row) { return m_records[m_shown.at(row)]; }
    qsizetype shownCount() const { return m_shown.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TypeOf m_typeOf;
    QList<LocalCmd> m_records;
    QList<qsizetype> m_shown;
    QString m_search;
};
