#pragma once

#include <QByteArray>
#include <QString>

// A launch link of the platform's web pages carrying the JSON text.
inline QString launchUrlOf(const QByteArray& json)
{
    return "cvlaunchvarnel://" + QString::fromLatin1(json.toBase64());
}
