#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include "varnel/net/dev_with_intf.h"
#include "varnel/widget/cv/dialog_closer.h"

class QLabel;
class QVBoxLayout;

// "Select Interfaces for <device>": ticks interfaces of one device on a copy of its selection.
class SelectIntfDialog : public QWidget {
public:
    using Result = QSet<QString>;

    static QCoro::Task<std::optional<Result>> ask(QWidget* context, QSet<QString> selected, QList<InterfaceInfo> intfs,
                                                  QString deviceName);

    SelectIntfDialog(QSet<QString> selected, QList<InterfaceInfo> intfs, DialogCloser<Result> close);

    QWidget* framed(const QString& deviceName);
    const QSet<QString>& selectedIntfIds() const { return m_selected; }
    void setFilter(const QString& filter);
    // The names the list shows, in order.
    QStringList shownNames() const;
    void setTicked(const QString& id, bool ticked);

private:
    void rebuild();

    QSet<QString> m_selected;
    QList<InterfaceInfo> m_intfs;
    DialogCloser<Result> m_close;
    QString m_filter;
    QLabel* m_count;
    QVBoxLayout* m_rows;
};
