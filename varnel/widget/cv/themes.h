#pragma once

#include <QPalette>
#include <QString>

#include "varnel/widget/cv/text_style.h"

class QApplication;

// A look for the whole application: one style sheet, the palette it starts from and a proxy style
// for what a sheet cannot say (tooltip wait, check marks, rounded menus).
class Theme {
public:
    Theme(QPalette palette, QString styleSheet, int fontPixelSize);

    const QPalette& palette() const { return m_palette; }
    const QString& styleSheet() const { return m_styleSheet; }
    int fontPixelSize() const { return m_fontPixelSize; }

    void install(QApplication& application) const;

private:
    QPalette m_palette;
    QString m_styleSheet;
    int m_fontPixelSize;
};

class Themes {
public:
    // Made on first use and shared from then on.
    static const Theme& lightTheme();
    // The text of form labels.
    static const TextStyle& defaultTextStyle();
};
