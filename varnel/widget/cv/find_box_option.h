#pragma once

#include <QString>

// One request of the find box: the trimmed text to find and its two options.
struct FindBoxOption {
    QString text;
    bool matchCase = false;
    bool matchWholeWord = false;
};
