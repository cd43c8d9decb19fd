#pragma once

#include <functional>

#include <QString>

// The application's own text rules that the kit's captions follow. The kit knows only Qt, so the
// application hands them in once, before its first screen.
class KitText {
public:
    // How a text is cut to its first n characters followed by "...".
    using Ellipses = std::function<QString(const QString& text, qsizetype n)>;

    static void install(Ellipses ellipses);

    static QString ellipses(const QString& text, qsizetype n);
};
