#pragma once

#include <QString>

// Values that go into a request's path or query, percent-encoded so that no id from a launch URL
// or a server reply can change which resource a request reaches.
class WebPath {
public:
    // One path segment: "/" and every other reserved character encoded. "." and ".." are refused
    // (std::invalid_argument): URLs read an encoded dot as a dot, so no encoding keeps them a name.
    static QString segment(const QString& value);
    static QString query(const QString& value);
    // A form component of a browser URL: percent-encoded, a blank as "+".
    static QString form(const QString& value);
};
