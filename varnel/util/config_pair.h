#pragma once

#include <optional>

#include "varnel/util/ini.h"

// The user INI file over the fixed one: a value in the user file wins. Writes go to the user file.
class ConfigPair {
public:
    ConfigPair(const QString& fixPath, const QString& userPath);

    void load();

    QString getValue(const QString& section, const QString& key, const QString& def = {}) const;
    // The value of the user file, else of the fixed one; none when neither holds the key.
    std::optional<QString> find(const QString& section, const QString& key) const;

    // A key in neither file reads 0; def is given only for a value that is not an integer.
    int getInt(const QString& section, const QString& key, int def = 0) const;

    bool setString(const QString& section, const QString& key, const QString& value);
    bool setInt(const QString& section, const QString& key, int value);

private:
    Ini m_conf;
    IniReader m_fix;
};
