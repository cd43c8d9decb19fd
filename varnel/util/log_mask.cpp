#include "varnel/util/log_mask.h"

#include <QRegularExpression>

namespace {
const QString kScheme = QStringLiteral("cvlaunchvarnel://");
}

QString LogMask::launchUrl(const QString& text)
{
    if (!text.startsWith(kScheme, Qt::CaseInsensitive))
        return text;
    return text.left(kScheme.size()) + "<" + QString::number(text.size() - kScheme.size()) + " chars>";
}

QString LogMask::ticket(const QString& jsonText)
{
    // A quoted value up to its closing quote (or the end), else anything up to the next separator.
    static const QRegularExpression value(QStringLiteral(R"re(("ticket"\s*:?\s*)("(?:[^"\\]|\\.)*"?|[^,}\s]*))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString masked = jsonText;
    masked.replace(value, QStringLiteral("\\1\"***\""));
    return masked;
}
