#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Reads a line-based INI file. Lookups are lenient: sections and keys match without regard to
// case or leading blanks, a key matches as a prefix, and there is no comment syntax.
class IniReader {
public:
    explicit IniReader(QString path);
    virtual ~IniReader() = default;

    // Reads the file into lines; a missing, unreadable or non-UTF-8 file leaves no lines.
    bool load();

    std::optional<QString> getValue(const QString& section, const QString& key) const;

    const QString& path() const { return m_path; }

protected:
    std::optional<qsizetype> findSection(const QString& section) const;
    std::optional<qsizetype> findKey(qsizetype from, const QString& key) const;

    QString m_path;
    QStringList m_lines;
};
