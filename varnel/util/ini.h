#pragma once

#include "varnel/util/ini_reader.h"

// An INI file that is also written: each write re-reads the file and replaces it atomically.
class Ini : public IniReader {
public:
    using IniReader::IniReader;

    // Refuses an empty section or key, and any of the three holding CR or LF (which would
    // write extra lines into the file).
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    bool save();
};
