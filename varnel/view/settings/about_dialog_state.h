#pragma once

#include <QString>

class Config;

// The text of the About box: a small HTML fragment of the client's versions and the maker's
// notices, "" until it has been built.
class AboutDialogState {
public:
    // Builds the text from the settings and the release information, every value escaped.
    void getInfo(const Config& config);

    QString info;
};
