#pragma once

#include <optional>

#include <QLabel>

#include "varnel/widget/cv/text_style.h"

// A plain label: the text as given, never read as markup.
class CVLabel : public QLabel {
public:
    explicit CVLabel(const QString& text, std::optional<TextStyle> style = {},
                     std::optional<Qt::Alignment> alignment = {}, QWidget* parent = nullptr);
};
