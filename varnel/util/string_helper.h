#pragma once

#include <optional>

#include <QString>

class StringHelper {
public:
    // The first n characters and "..." when the text is longer than n.
    static QString ellipses(const std::optional<QString>& text, qsizetype n);
    // The first n UTF-16 code units, one fewer where the cut would split a surrogate pair.
    static QString cut(const QString& text, qsizetype n);
    // A zero-width space after every character, so that a label may wrap anywhere.
    static QString breakWord(const QString& text);
    static QString cleanCommand(const QString& text);
    // Whether a dotted IPv4 address stands anywhere in the text.
    static bool isValideIp(const QString& text);

    static const QString& ipv4Pattern();
};
