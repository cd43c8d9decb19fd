/*
 * Assembles the light theme from the kit's constants and applies a theme to the application.
 * lightPalette() and lightStyleSheet() each turn the constants into one value,
 * Themes::lightTheme() joins them in a Theme built once, and install() puts style, palette, font
 * and sheet on the application in that order. Sheet rules find their widgets by class, by object
 * name or by the dynamic property cvStyle, so a widget gets a kit look only if its name or
 * property matches the selector letter for letter.
 */
#include "varnel/widget/cv/themes.h"

#include <QApplication>
#include <QStyleFactory>

#include "varnel/widget/cv/theme_style.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// Gives the "#rrggbb" form, which has no alpha: a translucent colour would come out opaque in the
// sheet.
QString rgb(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

QPalette lightPalette()
{
    const QColor primary = WidgetSpec::primaryColor();
    QPalette palette;
    // Active and inactive windows get the same colours, so nothing changes its look when a window
    // loses the focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, WidgetSpec::listItemBackcolor(1));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Button, WidgetSpec::listTitleBackcolor());
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Highlight, primary);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, primary);
        palette.setColor(group, QPalette::ToolTipBase, Qt::white);
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::Mid, WidgetSpec::dividerColor());
        palette.setColor(group, QPalette::PlaceholderText, Qt::gray);
    }
    // The disabled group sets only these five roles; its other roles stay as the
    // default-constructed palette has them.
    palette.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Base, WidgetSpec::listTitleBackcolor());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    return palette;
}

// Every style the kit names, written once from the kit's constants.
QString lightStyleSheet()
{
    const QString primary = rgb(WidgetSpec::primaryColor());
    const QString hover = rgb(WidgetSpec::menuItemHovercolor());
    const QString border = rgb(WidgetSpec::borderColor());
    const QMargins item = WidgetSpec::normalPopupMenuItemPadding();
    const QString radius = QString::number(WidgetSpec::normalBorderRadius());
    QString sheet;
    // The first arg() call fills %1 to %3 together, and each later call fills the lowest number
    // left, so the order of the calls matters: right padding to %4, left to %5, divider to %6. A
    // style sheet lists padding as top, right, bottom, left. The popMenu rule is more specific
    // than the plain QMenu::item rule, so its 30 px height wins over 40.
    sheet += QStringLiteral(R"(
QToolTip { background: white; color: black; font-size: 15px; border: 1px solid %1; padding: 4px 8px; }
QMenuBar { background: transparent; }
QMenuBar::item:selected { background: %2; }
QMenu { background: white; border: 1px solid %1; border-radius: %3px; padding: 4px 0px; }
QMenu::item { min-height: 40px; padding: 0px %4px 0px %5px; color: black; background: transparent; font-weight: 400; }
QMenu::item:selected { background: %2; }
QMenu::item:disabled { color: gray; }
QMenu::separator { height: 1px; background: %6; margin: 4px 0px; }
QMenu[cvStyle="popMenu"]::item { min-height: 30px; }
)")
                 .arg(border, hover, radius)
                 .arg(item.right())
                 .arg(item.left())
                 .arg(rgb(WidgetSpec::dividerColor()));
    // The hover and pressed shades divide the primary colour's brightness by 1.1 and 1.25: a value
    // of 220 becomes 200 and 176.
    sheet += QStringLiteral(R"(
QPushButton[cvStyle="defaultButton"] { background: %1; color: white; border: none; border-radius: 5px; padding: 0px 16px; }
QPushButton[cvStyle="defaultButton"]:hover { background: %2; }
QPushButton[cvStyle="defaultButton"]:pressed { background: %3; }
QPushButton[cvStyle="defaultButton"]:disabled { background: #BDBDBD; color: white; }
QPushButton[cvStyle="nonDefaultButton"] { background: %4; color: black; border: none; border-radius: 5px; padding: 0px 16px; }
QPushButton[cvStyle="nonDefaultButton"]:hover { background: %5; }
QPushButton[cvStyle="nonDefaultButton"]:disabled { color: gray; }
)")
                 .arg(primary, rgb(WidgetSpec::primaryColor().darker(110)), rgb(WidgetSpec::primaryColor().darker(125)),
                      rgb(WidgetSpec::listTitleBackcolor()), hover);
    // These selectors start with * so that any widget class can take the look. The property is
    // matched when a widget is polished, so changing cvStyle later needs the widget polished
    // again.
    sheet += QStringLiteral(R"(
*[cvStyle="menuItemButton"] { background: transparent; border: none; padding: 0px %2px 0px %3px; font-weight: 400; text-align: left; }
*[cvStyle="menuItemButton"]:hover, *[cvStyle="menuItemButton"]:pressed { background: %1; }
*[cvStyle="iconButton"] { background: transparent; border: none; padding: 2px; border-radius: 4px; }
*[cvStyle="iconButton"]:hover, *[cvStyle="iconButton"]:pressed { background: %1; }
*[cvStyle="textButton"] { background: transparent; border: none; color: black; padding: 1px 4px; font-weight: 400; border-radius: 4px; }
*[cvStyle="textButton"]:hover, *[cvStyle="textButton"]:pressed { background: %1; }
*[cvStyle="bareButton"] { background: transparent; border: none; padding: 0px; }
*[cvStyle="bareButton"]:hover, *[cvStyle="bareButton"]:pressed { background: %1; border-radius: 3px; }
QPushButton[cvStyle="addButton"] { background: transparent; border: none; color: %4; padding: 2px 4px 2px 2px; border-radius: 4px; }
QPushButton[cvStyle="addButton"]:hover, QPushButton[cvStyle="addButton"]:pressed { background: #EEEEEE; }
)")
                 .arg(hover)
                 .arg(item.right())
                 .arg(item.left())
                 .arg(primary);
    // No placeholders here, so no arg() call. The find toggle has a transparent 1 px border while
    // unchecked, so its content does not shift when checking it brings in the visible one.
    sheet += QStringLiteral(R"(
QToolButton#cvDialogClose { background: transparent; border: none; border-radius: 15px; }
QToolButton#cvDialogClose:hover { background: rgba(255, 0, 0, 102); }
QLabel#cvDialogTitle { color: white; font-size: 15px; }
QWidget#cvFindField { background: white; border-radius: 4px; }
QLineEdit#cvFindText { border: none; background: transparent; font-size: 14px; }
QToolButton[cvStyle="findToggle"] { background: transparent; border: 1px solid transparent; border-radius: 2px; padding: 0px; }
QToolButton[cvStyle="findToggle"]:checked { background: #EEEEEE; border: 1px solid rgba(128, 128, 128, 77); }
QLabel#cvNoMoreResult { color: red; }
)");
    // Focus changes only the border's colour and keeps its 1 px width, so the text does not move.
    sheet += QStringLiteral(R"(
QLineEdit[cvStyle="textField"] { border: 1px solid %1; border-radius: 4px; padding: 0px 7px; background: transparent; }
QPlainTextEdit[cvStyle="textField"] { border: 1px solid %1; border-radius: 4px; padding: 0px 4px; background: transparent; }
QLineEdit[cvStyle="textField"]:focus, QPlainTextEdit[cvStyle="textField"]:focus { border: 1px solid %2; }
QLineEdit[cvStyle="textField"]:disabled, QPlainTextEdit[cvStyle="textField"]:disabled { background: %3; color: gray; }
QLineEdit[cvStyle="searchBoxEdit"] { border: none; background: transparent; padding: 0px 0px 0px 4px; }
QToolButton[cvStyle="searchBoxClear"] { border: none; background: transparent; border-radius: 4px; }
QToolButton[cvStyle="searchBoxClear"]:hover { background: #EEEEEE; }
)")
                 .arg(border, primary, rgb(WidgetSpec::listTitleBackcolor()));
    return sheet;
}

} // namespace

Theme::Theme(QPalette palette, QString styleSheet, int fontPixelSize)
    : m_palette(std::move(palette))
    , m_styleSheet(std::move(styleSheet))
    , m_fontPixelSize(fontPixelSize)
{
}

void Theme::install(QApplication& application) const
{
    // The application takes ownership of the proxy style, and the proxy style that of the Fusion
    // style it wraps.
    application.setStyle(new ThemeStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // Set after the style, so the theme's colours are the ones that remain.
    application.setPalette(m_palette);
    QFont font = QApplication::font();
    // Only the size changes; the family stays the application's own. TextStyle::of() starts from
    // this same font, so styles made after this point build on it.
    font.setPixelSize(m_fontPixelSize);
    application.setFont(font);
    application.setStyleSheet(m_styleSheet);
}

const Theme& Themes::lightTheme()
{
    // Built on the first call, so the kit's colours are read once and later changes to them would
    // not show. The returned reference stays valid until the program ends.
    static const Theme theme(lightPalette(), lightStyleSheet(), 14);
    return theme;
}

const TextStyle& Themes::defaultTextStyle()
{
    // Takes the application font as it is on the first call; a font set later does not reach this
    // style.
    static const TextStyle style = TextStyle::of(14);
    return style;
}
