/*
 * Adds a text style and a tooltip to an elided label, each when called for.
 */
#include "varnel/widget/cv/wrapped_text.h"

#include "varnel/widget/cv/widget_spec.h"

WrappedText::WrappedText(const QString& text, std::optional<int> maxLength, std::optional<TextStyle> style,
                         QWidget* parent)
    : ElidedLabel(text, parent)
{
    if (style)
        style->applyTo(this);
    if (showsTooltip(text.size(), maxLength))
        WidgetSpec::normalTooltip(this, text, tooltipWaitMs);
}

bool WrappedText::showsTooltip(qsizetype length, std::optional<int> maxLength)
{
    // With a maximum of 10, nine characters give no tooltip and ten do.
    return !maxLength || length >= *maxLength;
}
