#pragma once

#include <QString>

// Input validators of the dialogs: each gives the error text, or an empty text for valid input.
namespace wording {

QString verifyIpAddress(const QString& text);
QString verifySpecilChar(const QString& text, const QString& fieldName = QStringLiteral("Name"));

} // namespace wording
