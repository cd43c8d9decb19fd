#include "varnel/util/log_mask.h"

namespace {
const QString kScheme = QStringLiteral("cvlaunchvarnel://");
}

QString LogMask::launchUrl(const QString& text)
{
    if (!text.startsWith(kScheme, Qt::CaseInsensitive))
        return text;
    return text.left(kScheme.size()) + "<" + QString::number(text.size() - kScheme.size()) + " chars>";
}
