/*
 * Each lookup goes through find, which asks the user file first and turns to the fixed one only
 * when the key is absent there.
 */
#include "varnel/util/config_pair.h"

ConfigPair::ConfigPair(const QString& fixPath, const QString& userPath)
    : m_conf(userPath)
    , m_fix(fixPath)
{
}

void ConfigPair::load()
{
    m_conf.load();
    m_fix.load();
}

QString ConfigPair::getValue(const QString& section, const QString& key, const QString& def) const
{
    return find(section, key).value_or(def);
}

std::optional<QString> ConfigPair::find(const QString& section, const QString& key) const
{
    if (auto value = m_conf.getValue(section, key))
        return value;
    return m_fix.getValue(section, key);
}

int ConfigPair::getInt(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // Text such as "12s" in the user file gives def even when the fixed file holds a good number,
    // because find stops at the first file that has the key.
    const int value = getValue(section, key, QStringLiteral("0")).toInt(&ok);
    return ok ? value : def;
}

bool ConfigPair::setString(const QString& section, const QString& key, const QString& value)
{
    return m_conf.setValue(section, key, value);
}

bool ConfigPair::setInt(const QString& section, const QString& key, int value)
{
    return m_conf.setValue(section, key, QString::number(value));
}
