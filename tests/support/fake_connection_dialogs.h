#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QStringList>

#include "varnel/widget/connection_dialogs.h"

// Answers the connection screens as the test says and notes which were shown with what.
class FakeConnectionDialogs : public ConnectionDialogs {
public:
    using Answer = std::function<std::shared_ptr<ConnectionData>(const std::shared_ptr<ConnectionData>& shown)>;

    QCoro::Task<std::shared_ptr<ConnectionData>> connectionDialog(QWidget* context, std::shared_ptr<ConnectionData> data,
                                                                 ConnectionDlgType type) override;
    QCoro::Task<std::optional<ConnectionDbData>> connectionManager(QWidget* context) override;

    // The connection dialog's answer; none: cancelled.
    Answer answer;
    std::optional<ConnectionDbData> chosenRow;
    QList<ConnectionDlgType> shownTypes;
    // The names of the records the dialog was shown with ("" for none).
    QStringList shownNames;
    int managerShown = 0;
};
