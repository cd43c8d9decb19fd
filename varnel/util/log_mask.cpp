#include "varnel/util/log_mask.h"

#include <QRegularExpression>

#include "varnel/util/launch_info_parser.h"

QString LogMask::launchUrl(const QString& text)
{
    const QString& scheme = LaunchInfoParser::kScheme;
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return text;
    return text.left(scheme.size()) + "<" + QString::number(text.size() - scheme.size()) + " chars>";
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
