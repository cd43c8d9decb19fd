/*
 * Splits key table text into a flat token list, one line at a time. tokenize() strips comments and
 * picks a helper by the start of the line; the helper walks the line with a LineReader and appends
 * its tokens. Line ends give no token, so the parser has to tell definitions apart by the token
 * types alone. A malformed line throws TokenizeError, and no tokens are returned.
 */
#include "pentrel/input/keytab_tokenizer.h"

#include <optional>

#include <QList>

namespace {

class LineReader {
public:
    explicit LineReader(QString line) : m_line(std::move(line)) {}

    std::optional<QChar> peek() const
    {
        if (m_pos >= m_line.size())
            return std::nullopt;
        return m_line[m_pos];
    }

    // Moves on even at the end of the line, so m_pos may pass the line's size. The other methods
    // therefore compare with >= or < and not for equality.
    std::optional<QChar> take()
    {
        std::optional<QChar> c = peek();
        ++m_pos;
        return c;
    }

    void skipWhiteSpace()
    {
        while (m_pos < m_line.size() && (m_line[m_pos] == u' ' || m_line[m_pos] == u'\t'))
            ++m_pos;
    }

    QString readWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_line.size() && isWordChar(m_line[m_pos]))
            ++m_pos;
        return m_line.mid(start, m_pos - start);
    }

    // Leaves the position on the closing quote, which readInput() then takes.
    QString readUntilQuote()
    {
        const qsizetype start = std::min(m_pos, m_line.size());
        while (m_pos < m_line.size() && m_line[m_pos] != u'"')
            ++m_pos;
        return m_line.mid(start, m_pos - start);
    }

    // A text in double quotes; a missing closing quote is accepted.
    KeytabToken readInput()
    {
        skipWhiteSpace();
        if (take() != QChar(u'"'))
            throw TokenizeError();
        QString text = readUntilQuote();
        take();
        return {KeytabTokenType::input, text};
    }

private:
    static bool isWordChar(QChar c)
    {
        // The ASCII limit is needed because isLetterOrNumber() also accepts letters and digits of
        // other scripts.
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    }

    QString m_line;
    qsizetype m_pos = 0;
};

void parseKeyboardNameDefine(const QString& line, std::vector<KeytabToken>& out)
{
    LineReader reader(line.trimmed());
    if (reader.readWord() != u"keyboard")
        throw TokenizeError();
    out.push_back({KeytabTokenType::keyboard, QStringLiteral("keyboard")});
    reader.skipWhiteSpace();
    out.push_back(reader.readInput());
}

// "key Up+Shift:"x"" gives keyDefine, keyName Up, modeStatus +, mode Shift, colon and input x. A
// missing key name gives an empty word here, which the parser rejects as unknown.
void parseKeyDefine(const QString& line, std::vector<KeytabToken>& out)
{
    LineReader reader(line.trimmed());
    if (reader.readWord() != u"key")
        throw TokenizeError();
    out.push_back({KeytabTokenType::keyDefine, QStringLiteral("key")});
    reader.skipWhiteSpace();
    out.push_back({KeytabTokenType::keyName, reader.readWord()});
    reader.skipWhiteSpace();
    while (reader.peek() == QChar(u'+') || reader.peek() == QChar(u'-')) {
        out.push_back({KeytabTokenType::modeStatus, QString(*reader.take())});
        out.push_back({KeytabTokenType::mode, reader.readWord()});
        reader.skipWhiteSpace();
    }
    // At the end of the line take() gives an empty optional, which equals no character, so a
    // missing colon throws too.
    if (reader.take() != QChar(u':'))
        throw TokenizeError();
    out.push_back({KeytabTokenType::colon, QStringLiteral(":")});
    reader.skipWhiteSpace();
    if (reader.peek() == QChar(u'"'))
        out.push_back(reader.readInput());
    else
        out.push_back({KeytabTokenType::shortcut, reader.readWord()});
}

} // namespace

std::vector<KeytabToken> tokenize(const QString& source)
{
    std::vector<KeytabToken> tokens;
    for (QStringView raw : QStringView(source).split(u'\n')) {
        QString line = raw.trimmed().toString();
        // A "#" starts a comment anywhere, even inside a quoted text.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        // The line was trimmed before the cut, so one that holds only a comment is empty by now.
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"keyboard "))
            parseKeyboardNameDefine(line, tokens);
        else if (line.startsWith(u"key "))
            parseKeyDefine(line, tokens);
    }
    return tokens;
}
