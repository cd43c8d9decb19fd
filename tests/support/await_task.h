#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

// Runs the event loop until the task completes and gives its result; what the task throws is
// thrown here (QCoro::waitFor would keep waiting instead).
template <typename T>
T awaitTask(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    std::exception_ptr error;
    const auto wrapper = [](QCoro::Task<T> inner, std::optional<T>& out, std::exception_ptr& failure) -> QCoro::Task<> {
        try {
            out.emplace(co_await std::move(inner));
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper(std::move(task), result, error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<>&& task)
{
    std::exception_ptr error;
    const auto wrapper = [](QCoro::Task<> inner, std::exception_ptr& failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}
