#pragma once

#include <QCoro/QCoroTask>

// Runs a task that nobody awaits to its end. What escapes it is thrown again from the event loop,
// where the application's handler of errors in event handling reports it.
void runDetached(QCoro::Task<> task);

template <typename T>
void runDetached(QCoro::Task<T> task)
{
    runDetached([](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)));
}
