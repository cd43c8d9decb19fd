#pragma once

#include <QUrl>

// Opens a web address in the user's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no browser took the address.
    virtual bool open(const QUrl& url) = 0;
};

// Through the desktop's handler of the address's scheme.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};
