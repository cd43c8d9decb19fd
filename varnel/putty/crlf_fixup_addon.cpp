/*
 * Rewrites each incoming message so that a bare LF also returns the cursor: "a\nb" becomes
 * "a\r\nb", while "a\r\nb" stays as it is.
 */
#include "varnel/putty/crlf_fixup_addon.h"

std::optional<QString> CrlfFixupAddon::onBeforeMessage(int, const QString& text)
{
    return fixup(text);
}

QString CrlfFixupAddon::fixup(const QString& text)
{
    QString fixed;
    fixed.reserve(text.size() + text.size() / 8);
    // Each message starts with no CR before it.
    bool afterCr = false;
    for (QChar c : text) {
        // Skipped before afterCr is updated, so a CR, NUL, LF sequence still counts as CR LF.
        if (c == QChar(0))
            continue;
        if (c == '\n' && !afterCr)
            fixed += '\r';
        fixed += c;
        afterCr = c == '\r';
    }
    return fixed;
}
