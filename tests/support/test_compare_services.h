#pragma once

#include <memory>

#include <QString>

#include "varnel/view/compare/compare_services.h"

class DeviceIconMgr;
class OpenSessions;

// The compare screens' services over open sessions: the real stores, managers, server client and
// line diff, with its files in the folder given.
std::shared_ptr<CompareServices> testCompareServices(OpenSessions& sessions, UtilFunctions& utils,
                                                     ToastNotification& toast, const DeviceIconMgr& icons,
                                                     QString tempDir);
