#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

// Runs a task that nobody awaits. Whatever escapes it is logged as a "zoned exception: " record
// and, when given, handed to onError.
void spawnGuarded(QCoro::Task<> task, std::function<void(const QString& error)> onError = {});
