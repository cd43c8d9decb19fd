#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class QUrl;
class QWidget;

// The questions and notices of the login page, as the kit's message boxes; each server or user
// text in them is shown as text, never as markup.
namespace LoginBoxes {

using OpenUrl = std::function<void(const QUrl& url)>;

// True for "Trust the API Server and continue"; the fingerprint names the certificate trusted.
QCoro::Task<bool> trustCert(QWidget* context, QString serverUrl, QString sha256);
// True for "Continue"; the link opens the download site.
QCoro::Task<bool> useVersion(QWidget* context, QString localVersion, QString serverVersion, QUrl download,
                             OpenUrl open);
// The two-factor set-up notice; true when the user chose to skip it for now.
QCoro::Task<bool> mfaInit(QWidget* context, QString message, QUrl setupPage, int skipDays, OpenUrl open);

} // namespace LoginBoxes
