#include "varnel/widget/util_functions.h"

namespace {

UtilFunctions::Logout& logoutBody()
{
    static UtilFunctions::Logout body;
    return body;
}

} // namespace

QCoro::Task<> UtilFunctions::logout(QWidget* context)
{
    if (!logoutBody())
        co_return;
    auto running = logoutBody()(context);
    co_await std::move(running);
}

void UtilFunctions::setLogout(Logout body)
{
    logoutBody() = std::move(body);
}
