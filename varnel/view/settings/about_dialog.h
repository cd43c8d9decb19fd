#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/settings/about_dialog_state.h"

class Config;
class QTextBrowser;
class QUrl;
class UrlOpener;

// The About box: the client's versions and the maker's notices, with links that open in the
// browser.
class AboutDialog : public QWidget {
public:
    struct Services {
        const Config& config;
        UrlOpener& urlOpener;
    };

    // Opens the box over the context's window; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, Services services);

    explicit AboutDialog(Services services);

    const AboutDialogState& state() const { return m_state; }
    QTextBrowser* text() const { return m_text; }

private:
    void onLinkClicked(const QUrl& url);

    Services m_services;
    AboutDialogState m_state;
    QTextBrowser* m_text;
};
