/*
 * Supplies the kit's looks as plain values and as marks on widgets. Colours, text styles and boxes
 * are built anew on each call. A button style is a name stored in a property, followed by a
 * repolish so that the style sheet's rules for it take effect. Tooltips have two sides:
 * normalTooltip attaches the kit's own, while removeChildTooltip marks a widget so that one
 * application-wide filter drops Qt's ToolTip events inside it.
 */
#include "varnel/widget/cv/widget_spec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QStyle>

#include "varnel/widget/cv/normal_tooltip.h"

namespace {

const char* const kNoThemeTooltip = "cvNoThemeTooltip";

// Swallows the theme's tooltip events inside a marked widget; the kit's own tooltips do not use them.
class ThemeTooltipFilter : public QObject {
public:
    // Needs a live QApplication, which becomes the filter's parent. The static pointer keeps later
    // calls from installing a second filter.
    static void ensureInstalled()
    {
        static ThemeTooltipFilter* filter = nullptr;
        if (!filter) {
            filter = new ThemeTooltipFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and so also sees events for objects that are not
        // widgets; the type check makes the cast below valid.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        // Climbs through the parents, so a mark on a panel also covers a button nested three
        // levels down. An unset property reads as false.
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (w->property(kNoThemeTooltip).toBool())
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;
};

QAbstractButton* styled(QAbstractButton* button, const char* name, QSize minimum = {})
{
    // A default QSize is -1 by -1 and thus invalid, so a style given no size leaves the button's
    // minimum alone.
    if (minimum.isValid())
        button->setMinimumSize(minimum);
    WidgetSpec::setStyleName(button, name);
    return button;
}

} // namespace

QColor WidgetSpec::primaryColor()
{
    // fromRgba reads 0xAARRGGBB, so the leading FF makes the colour opaque, here and in the
    // colours below.
    return QColor::fromRgba(0xFF1F77C9);
}

QColor WidgetSpec::borderColor()
{
    return QColor::fromRgba(0xFFDEDEDE);
}

QColor WidgetSpec::dividerColor()
{
    return QColor::fromRgba(0xFFDEDCDC);
}

QColor WidgetSpec::listHoverBackcolor()
{
    return QColor::fromRgba(0xFFDDEDF8);
}

QColor WidgetSpec::listSelectionBackcolor()
{
    return QColor::fromRgba(0xFFAAD7F1);
}

QColor WidgetSpec::listItemBackcolor(int row)
{
    // The lowest bit tells odd from even: rows 0 and 2 give white, 1 and 3 grey.
    return (row & 1) ? QColor::fromRgba(0xFFF4F5F5) : QColor(Qt::white);
}

QColor WidgetSpec::listTitleBackcolor()
{
    return QColor::fromRgba(0xFFF5F5F5);
}

QColor WidgetSpec::listTitleDividerColor()
{
    return QColor::fromRgba(0xFFD6D6D6);
}

QColor WidgetSpec::listRowBackcolor(int row, bool selected, bool hovered)
{
    if (selected)
        return listSelectionBackcolor();
    return hovered ? listHoverBackcolor() : listItemBackcolor(row);
}

QColor WidgetSpec::menuItemHovercolor()
{
    return QColor::fromRgba(0xFFDEEAF3);
}

QColor WidgetSpec::checkBoxColor()
{
    return QColor::fromRgba(0xFF3B88FD);
}

QColor WidgetSpec::checkBoxBorderColor()
{
    return QColor::fromRgba(0xFFAFAFAF);
}

TextStyle WidgetSpec::listItemTextStyle()
{
    return TextStyle::of(14, Qt::black, QFont::Normal);
}

TextStyle WidgetSpec::normalTooltipTextStyle()
{
    return TextStyle::of(15, Qt::black);
}

int WidgetSpec::normalBorderRadius()
{
    return 7;
}

BoxDecoration WidgetSpec::normalTooltipDecoration()
{
    BoxDecoration box;
    box.color = Qt::white;
    box.radius = normalBorderRadius();
    box.shadow = BoxShadow{QColor(128, 128, 128, 128), 7, 0};
    return box;
}

BoxDecoration WidgetSpec::borderDecoration(int radius)
{
    BoxDecoration box;
    box.borderColor = borderColor();
    box.borderWidth = 1;
    box.radius = radius;
    return box;
}

BoxDecoration WidgetSpec::raisedDecoration(int radius)
{
    BoxDecoration box;
    box.color = Qt::white;
    box.radius = radius;
    box.shadow = BoxShadow{QColor(0, 0, 0, 60), 10, 0};
    return box;
}

QMargins WidgetSpec::normalPopupMenuItemPadding()
{
    return {12, 0, 12, 0};
}

QSize WidgetSpec::buttonMiniSize()
{
    return {80, 35};
}

QAbstractButton* WidgetSpec::defaultButtonStyle(QAbstractButton* button)
{
    // As large as a secondary button, so that a row of both lines up.
    return styled(button, "defaultButton", buttonMiniSize());
}

QAbstractButton* WidgetSpec::nonDefaultButtonStyle(QAbstractButton* button)
{
    return styled(button, "nonDefaultButton", buttonMiniSize());
}

QAbstractButton* WidgetSpec::normalMenuItemButtonStyle(QAbstractButton* button)
{
    return styled(button, "menuItemButton", {24, 40});
}

QAbstractButton* WidgetSpec::normalIconButtonStyle(QAbstractButton* button)
{
    return styled(button, "iconButton");
}

QAbstractButton* WidgetSpec::normalTextButtonStyle(QAbstractButton* button)
{
    return styled(button, "textButton");
}

QAbstractButton* WidgetSpec::textButtonStyle(QAbstractButton* button)
{
    return styled(button, "bareButton");
}

const char* WidgetSpec::styleProperty()
{
    // Must match the property name in the style sheet's selectors, or the marks select nothing.
    return "cvStyle";
}

void WidgetSpec::setStyleName(QWidget* widget, const char* name)
{
    widget->setProperty(styleProperty(), QString::fromLatin1(name));
    // Qt does not reapply style sheet rules when a property changes, so the widget is unpolished
    // and polished again once the new name is set.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QWidget* WidgetSpec::normalTooltip(QWidget* child, const QString& message, int waitMilliseconds)
{
    NormalTooltip::attach(child, message, std::chrono::milliseconds(waitMilliseconds));
    return child;
}

QWidget* WidgetSpec::removeChildTooltip(QWidget* child)
{
    ThemeTooltipFilter::ensureInstalled();
    // The mark is read at each tooltip event, so it also covers children added later.
    child->setProperty(kNoThemeTooltip, true);
    return child;
}
