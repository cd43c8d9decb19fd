#pragma once

#include <QProxyStyle>

// The part of the theme a style sheet cannot give: the theme's tooltip wait, check-box and radio
// indicators in the kit's colours, and menus with see-through corners so their rounding shows.
class ThemeStyle : public QProxyStyle {
public:
    explicit ThemeStyle(QStyle* base);

    static constexpr int tooltipWaitMs = 1000;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};
