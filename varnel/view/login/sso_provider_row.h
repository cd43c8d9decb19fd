#pragma once

#include <functional>

#include <QList>
#include <QPixmap>
#include <QScrollArea>

#include "varnel/net/sso_info.h"

// The sideways-scrolling row of single sign-on providers, each a flat button with its logo and
// its alias; a wheel step moves the row by 30 px.
class SsoProviderRow : public QScrollArea {
public:
    SsoProviderRow(const QList<SSOInfo>& servers, std::function<void(int index)> onTap, QWidget* parent = nullptr);

    // The logo of a provider at 64 x 64: the Base64 after "base64,", or the built-in picture when
    // there is none, it is too large or it does not decode.
    static QPixmap logoOf(const QString& logo);
    static constexpr qsizetype kMaxLogoBytes = 1024 * 1024;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
