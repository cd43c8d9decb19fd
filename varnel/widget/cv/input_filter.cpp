/*
 * Builds text filters from patterns and runs a text through a list of them, each working on what
 * the one before left.
 */
#include "varnel/widget/cv/input_filter.h"

InputFilter InputFilter::digitsOnly()
{
    return allow(QRegularExpression(QStringLiteral("[0-9]")));
}

InputFilter InputFilter::allow(const QRegularExpression& pattern)
{
    return {[pattern](const QString& text) {
        QString kept;
        // Joins the matches in order: digitsOnly() makes "122" of "a1b22".
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            kept += it.next().captured();
        return kept;
    }};
}

QString InputFilter::applyAll(const QList<InputFilter>& filters, QString text)
{
    for (const InputFilter& filter : filters)
        text = filter.apply(text);
    return text;
}
