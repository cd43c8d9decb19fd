/*
 * Loads an INI file as a plain list of lines and answers lookups by scanning that list. getValue
 * first finds the header line, then a key line below it, and cuts the value out after the equals
 * sign. load() must run first, because lookups see only the lines it left behind.
 */
#include "varnel/util/ini_reader.h"

#include <cstdio>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString withoutLeadingBlanks(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return line.mid(i);
}

void printError(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
}

} // namespace

IniReader::IniReader(QString path)
    : m_path(std::move(path))
{
}

bool IniReader::load()
{
    // Cleared before anything can fail, so a failed reload never leaves the lines of an earlier
    // one.
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError("ini load fail " + m_path + ": " + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        printError("ini load fail " + m_path + ": not UTF-8");
        return false;
    }
    if (!text.isEmpty()) {
        // The pair comes first in the pattern; otherwise each CRLF would split twice and add an
        // empty line. Empty text is not split at all, as that would give one empty line instead of
        // none.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        m_lines = text.split(lineEnd);
    }
    return true;
}

std::optional<qsizetype> IniReader::findSection(const QString& section) const
{
    if (section.isEmpty() || m_lines.isEmpty())
        return std::nullopt;
    const QString head = "[" + section.toLower() + "]";
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // The closing bracket is part of the compared text, so "main" matches "  [Main] x" but not
        // "[mainframe]".
        if (withoutLeadingBlanks(m_lines.at(i)).toLower().startsWith(head))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> IniReader::findKey(qsizetype from, const QString& key) const
{
    if (key.isEmpty() || m_lines.isEmpty())
        return std::nullopt;
    const QString wanted = key.trimmed().toLower();
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        const QString line = withoutLeadingBlanks(m_lines.at(i));
        // The next header ends the section, so a key of a later section is not found.
        if (line.startsWith('['))
            return std::nullopt;
        if (line.toLower().startsWith(wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniReader::getValue(const QString& section, const QString& key) const
{
    const auto sectionLine = findSection(section);
    if (!sectionLine)
        return std::nullopt;
    const auto keyLine = findKey(*sectionLine + 1, key);
    if (!keyLine)
        return std::nullopt;
    const QString& line = m_lines.at(*keyLine);
    // The search starts past the key's length, so an equals sign inside the key is skipped: key
    // "a=b" in "a=b=1" gives position 3 and the value "1".
    const qsizetype eq = line.indexOf('=', key.size());
    if (eq <= 0)
        return std::nullopt;
    return line.mid(eq + 1).trimmed();
}
