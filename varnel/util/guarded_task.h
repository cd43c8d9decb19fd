#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

// Runs a task that nobody awaits. Whatever escapes it is logged as a "zoned exception: " record
// and, when given, handed to onError.
void spawnGuarded(QCoro::Task<> task, std::function<void(const QString& error)> onError = {});

// The same for a task whose value nobody reads.
template <typename T>
void spawnGuarded(QCoro::Task<T> task, std::function<void(const QString& error)> onError = {})
{
    spawnGuarded([](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)),
                 std::move(onError));
}
