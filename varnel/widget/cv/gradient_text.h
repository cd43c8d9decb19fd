#pragma once

#include <QLinearGradient>
#include <QWidget>

#include "varnel/widget/cv/text_style.h"

// A text painted with a colour gradient. The gradient's points are fractions of the text's own
// box: (0, 0) its top left, (1, 1) its bottom right.
class GradientText : public QWidget {
public:
    GradientText(const QString& text, TextStyle style, QLinearGradient gradient, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TextStyle m_style;
    QLinearGradient m_gradient;
};
