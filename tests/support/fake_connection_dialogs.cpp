/*
 * Finishes both connection screens without a window: each call is noted first and then answered
 * from what the test has set, with a null record when there is no answer function.
 */
#include "tests/support/fake_connection_dialogs.h"

#include "varnel/model/connection_data.h"

QCoro::Task<std::shared_ptr<ConnectionData>> FakeConnectionDialogs::connectionDialog(QWidget*,
                                                                                    std::shared_ptr<ConnectionData> data,
                                                                                    ConnectionDlgType type)
{
    shownTypes.append(type);
    shownNames.append(data ? data->name : QString());
    co_return answer ? answer(data) : std::shared_ptr<ConnectionData>();
}

QCoro::Task<std::optional<ConnectionDbData>> FakeConnectionDialogs::connectionManager(QWidget*)
{
    ++managerShown;
    co_return chosenRow;
}
