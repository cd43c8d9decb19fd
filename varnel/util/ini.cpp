/*
 * Writes single keys of an INI file on top of the reader's line list. A write reloads the lines
 * from disk, finds or appends the section, replaces or inserts the key line, and saves the whole
 * list, so the other lines are carried over.
 */
#include "varnel/util/ini.h"

#include <cstdio>

#include <QFile>
#include <QSaveFile>

namespace {

bool holdsLineEnd(const QString& text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace

bool Ini::setValue(const QString& section, const QString& key, const QString& value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (holdsLineEnd(section) || holdsLineEnd(key) || holdsLineEnd(value))
        return false;
    // A file that exists but cannot be loaded stops the write; going on would replace its content
    // with the new key alone.
    if (QFile::exists(m_path)) {
        if (!load())
            return false;
    } else {
        m_lines.clear();
    }

    auto sectionLine = findSection(section);
    if (!sectionLine) {
        if (!m_lines.isEmpty() && !m_lines.last().isEmpty())
            m_lines.append(QString());
        m_lines.append("[" + section + "]");
        sectionLine = m_lines.size() - 1;
    }
    const QString line = key + "=" + value;
    // The search ends at the next header, and a new key goes directly below its own header, so it
    // cannot land in another section.
    if (const auto keyLine = findKey(*sectionLine + 1, key))
        m_lines[*keyLine] = line;
    else
        m_lines.insert(*sectionLine + 1, line);
    return save();
}

bool Ini::save()
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::printf("ini save fail %s: %s\n", m_path.toUtf8().constData(), file.errorString().toUtf8().constData());
        return false;
    }
    // The result of write() need not be checked here: QSaveFile remembers a write error, and
    // commit() then returns false and leaves the old file in place.
    file.write(m_lines.join("\r\n").toUtf8());
    return file.commit();
}
