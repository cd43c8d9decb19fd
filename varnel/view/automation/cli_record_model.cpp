/*
 * Holds the sorted records once and filters them through a list of positions, so a table row leads
 * to a record only by way of m_shown. Both new records and a new search rebuild that list inside a
 * model reset, which makes the views read everything again.
 */
#include "varnel/view/automation/cli_record_model.h"

#include <algorithm>

#include <QDateTime>

#include "varnel/util/time_helper.h"

namespace {

// The order must match the column cases in data().
const QStringList kTitles{QStringLiteral("Command"), QStringLiteral("Type"), QStringLiteral("Data Size"),
                          QStringLiteral("Execution Time")};

} // namespace

CliRecordModel::CliRecordModel(TypeOf typeOf, QObject* parent)
    : QAbstractTableModel(parent)
    , m_typeOf(std::move(typeOf))
{
}

void CliRecordModel::setRecords(QList<LocalCmd> records)
{
    // Stable, so records with equal times keep the order they came in.
    std::stable_sort(records.begin(), records.end(), [](const LocalCmd& a, const LocalCmd& b) { return a.time > b.time; });
    m_records = std::move(records);
    // The positions in m_shown belong to the old list, so the current search runs again over the
    // new one.
    search(m_search);
}

void CliRecordModel::search(const QString& text)
{
    beginResetModel();
    m_search = text;
    m_shown.clear();
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (text.isEmpty() || m_records.at(i).command.contains(text, Qt::CaseInsensitive))
            m_shown.append(i);
    }
    endResetModel();
}

int CliRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int CliRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kTitles.size());
}

QVariant CliRecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // Two steps: the table row gives a position in m_shown, and that gives the record. With
    // records 0 and 3 shown, row 1 is record 3.
    const LocalCmd& cmd = m_records.at(m_shown.at(index.row()));
    if (index.column() == 0 && role == kMatchRole)
        return m_search.isEmpty() ? -1 : static_cast<int>(cmd.command.indexOf(m_search, 0, Qt::CaseInsensitive));
    if (index.column() == 0 && role == kMatchLengthRole)
        return static_cast<int>(m_search.size());
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return cmd.command;
    case 1:
        return m_typeOf ? m_typeOf(cmd.command) : QString();
    case 2:
        return QString::number(cmd.dataSize);
    default:
        return TimeHelper::ymdhms12(cmd.dateTime());
    }
}

QVariant CliRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kTitles.size())
        return kTitles.at(section);
    return {};
}
