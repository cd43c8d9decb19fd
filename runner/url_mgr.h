#pragma once

#include <QString>

namespace runner {

// The last launch URL that arrived while the application did not listen for events.
struct UrlMgr {
    QString initUrl;
};

} // namespace runner
