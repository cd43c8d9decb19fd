#pragma once

#include <exception>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>

#include "varnel/widget/cv/dialog_entry.h"

class QWidget;

// The modal busy indicator shown while a server call runs. A cancellable one closes on a click
// outside, which the caller takes as a cancel; wait() runs an operation under one that does not.
// One object serves for one spinner.
class Loading {
public:
    Loading();

    // Opens the spinner; completes when it has closed, with dismissed().
    QCoro::Task<bool> start(QWidget* context, bool closeByOutside = true, int size = 100);
    // Closes this object's spinner if it is still open; never any other dialog.
    QCoro::Task<> end();

    // The spinner has been opened by this object and not yet closed by end().
    bool shown() const { return m_state->shown; }
    // The spinner has closed, by the user or by end().
    bool dismissed() const { return m_state->dismissed; }
    // The user closed the spinner: still true after a later end().
    bool closedByUser() const { return m_state->closedByUser; }

    // Runs the operation under a spinner that a click outside cannot close; the spinner is gone
    // before the value, or the failure, reaches the caller.
    template <typename T>
    static QCoro::Task<T> wait(QCoro::Task<T> operation, QWidget* context);
    static QCoro::Task<> wait(QCoro::Task<> operation, QWidget* context);

private:
    struct State {
        bool shown = false;
        bool dismissed = false;
        bool closedByUser = false;
        bool ending = false;
        QPointer<DialogEntry> entry;
    };

    static QCoro::Task<bool> awaitClosed(std::shared_ptr<State> state, OneShot<std::any> closed);

    // Shared with the coroutines, which may outlive this object.
    std::shared_ptr<State> m_state;
};

template <typename T>
QCoro::Task<T> Loading::wait(QCoro::Task<T> operation, QWidget* context)
{
    Loading loading;
    auto spinner = loading.start(context, false, 50);
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value.emplace(co_await std::move(operation));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await loading.end();
    co_await std::move(spinner);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*value);
}
