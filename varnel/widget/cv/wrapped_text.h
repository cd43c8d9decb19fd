#pragma once

#include <optional>

#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/text_style.h"

// One line of text cut with an ellipsis where the room ends, with the whole text in a tooltip
// unless a maximum length says the text is short enough to need none.
class WrappedText : public ElidedLabel {
public:
    explicit WrappedText(const QString& text, std::optional<int> maxLength = {}, std::optional<TextStyle> style = {},
                         QWidget* parent = nullptr);

    // The maximum length only decides the tooltip: none for a text shorter than it.
    static bool showsTooltip(qsizetype length, std::optional<int> maxLength);

    static constexpr int tooltipWaitMs = 500;
};
