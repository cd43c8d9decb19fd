#pragma once

#include <QCoro/QCoroTask>

class Config;
class WebClient;

// The run-time live-audit switch follows the server's setting each time it is read; a failed
// request leaves it as it was.
namespace LiveAuditSwitch {

QCoro::Task<> refresh(WebClient& web, Config& config);

} // namespace LiveAuditSwitch
