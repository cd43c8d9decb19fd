/*
 * Builds the kit's small controls and its dialogs. The button makers go through one helper, which
 * enables a button when it has an action. The dialog coroutines pass normalShowDialog a builder
 * that makes the content around a closer; the buttons keep copies of that closer, and the value
 * one of them closes with comes back through the awaited task. The content is built while the
 * dialog opens, before the coroutine first suspends.
 */
#include "varnel/widget/cv/util_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/dialog_frame.h"
#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/list_row.h"
#include "varnel/widget/cv/list_title.h"
#include "varnel/widget/cv/message_content.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kIconSize = 36;
// Twice the default wait of normalTooltip, so that moving the mouse across a list does not soon
// bring up tooltips.
constexpr int kListTooltipMs = 2000;
constexpr int kSmallIconSize = 16;
constexpr int kIconLeftGap = 2;

// An icon of the kit as a control, with room on its left.
QWidget* iconLabel(const QString& name, int size, const QColor& tint, int leftGap = 0)
{
    auto* label = new QLabel();
    label->setObjectName(QStringLiteral("cvIcon"));
    label->setProperty("cvIcon", name);
    label->setPixmap(CvIcons::pixmap(name, {size, size}, tint));
    label->setContentsMargins(leftGap, 0, 0, 0);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// An empty function leaves the button disabled and unconnected, so no click can reach a call on
// it.
QPushButton* button(const QString& title, std::function<void()> onPressed)
{
    auto* b = new QPushButton(title);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    b->setAutoDefault(false);
    b->setEnabled(bool(onPressed));
    // b is also the connection's context, so the connection and the action it holds end with the
    // button.
    if (onPressed)
        QObject::connect(b, &QPushButton::clicked, b, [press = std::move(onPressed)] { press(); });
    return b;
}

} // namespace

namespace UtilWidgets {

QWidget* normalBorder(QWidget* child)
{
    auto* box = new DecoratedBox(WidgetSpec::borderDecoration(), {}, child);
    box->setObjectName(QStringLiteral("cvNormalBorder"));
    return box;
}

QWidget* listItemText(const QString& text)
{
    auto* label = new ElidedLabel(text);
    WidgetSpec::listItemTextStyle().applyTo(label);
    if (!text.isEmpty())
        WidgetSpec::normalTooltip(label, text, kListTooltipMs);
    return label;
}

QWidget* normalListItem(int index, std::function<void(int)> onTap, bool selected, QWidget* content)
{
    return new ListRow(index, selected, content, {.onTap = std::move(onTap)});
}

QWidget* menuListItem(int index, std::function<void(int)> onDoubleTap,
                      std::function<void(const PointerDetails&, int)> onRightTap, std::function<void(int)> onTap,
                      bool selected, QWidget* content)
{
    return new ListRow(index, selected, content,
                       {.onTap = std::move(onTap), .onDoubleTap = std::move(onDoubleTap), .onRightTap = std::move(onRightTap)});
}

QWidget* normalListTitle(const QStringList& titles, const QList<int>& flexes)
{
    return new ListTitle(titles, flexes);
}

QPushButton* normalAddButton(std::function<void()> onTap)
{
    QPushButton* add = button(QStringLiteral("Add"), std::move(onTap));
    add->setObjectName(QStringLiteral("cvAddButton"));
    add->setIcon(CvIcons::icon(QStringLiteral("add"), {kSmallIconSize, kSmallIconSize}, WidgetSpec::primaryColor()));
    WidgetSpec::setStyleName(add, "addButton");
    return add;
}

QWidget* dropdownIcon(std::optional<QColor> color)
{
    return iconLabel(QStringLiteral("expand_more"), kSmallIconSize, color.value_or(Qt::black));
}

QWidget* dropupIcon()
{
    return iconLabel(QStringLiteral("expand_less"), kSmallIconSize, Qt::black);
}

QWidget* successfulIcon()
{
    return iconLabel(QStringLiteral("successful"), 48, {}, kIconLeftGap);
}

QWidget* searchIcon()
{
    return iconLabel(QStringLiteral("find"), 20, Qt::gray, kIconLeftGap);
}

// name and fill are taken by value, so they live in the coroutine's frame even after the caller's
// own copies are gone.
QCoro::Task<> showSuccessNotification(QWidget* context, QString name, std::function<void(QVBoxLayout* texts)> fill)
{
    // Capturing by reference is enough: normalShowDialog calls the builder once, before it
    // returns, while this frame is alive.
    const auto build = [&](DialogCloser<bool> close) {
        auto* texts = new QVBoxLayout();
        texts->setSpacing(6);
        fill(texts);
        auto* content = new QWidget();
        content->setObjectName(name);
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(20, 20, 30, 10);
        layout->setSpacing(15);
        layout->addWidget(successfulIcon(), 0, Qt::AlignTop);
        layout->addLayout(texts, 1);
        // OK closes with true, while the title bar's close gives no value; both merely end the
        // wait below, which drops the result.
        return normalDialog(content, QStringLiteral("Notification"),
                            {.actions = QList<QWidget*>{defaultButton([close] { close(true); })}});
    };
    // normalShowDialog is a plain function, so the dialog is already open after this line and
    // co_await just waits for it to close.
    QCoro::Task<std::optional<bool>> shown = normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

QWidget* normalDialog(QWidget* content, const QString& title, NormalDialogOptions options)
{
    return new DialogFrame(content, title, options.actions, std::move(options.onPressedClose));
}

QPushButton* defaultButton(std::function<void()> onPressed, const QString& title)
{
    QPushButton* b = button(title, std::move(onPressed));
    WidgetSpec::defaultButtonStyle(b);
    return b;
}

QPushButton* nonDefaultButton(std::function<void()> onPressed, const QString& title)
{
    QPushButton* b = button(title, std::move(onPressed));
    WidgetSpec::nonDefaultButtonStyle(b);
    return b;
}

QList<QWidget*> okCancelButtons(std::function<void()> onCancel, std::function<void()> onOk, const QString& ok)
{
    // The order in the list is Cancel first; either button is disabled when its function is empty.
    return {nonDefaultButton(std::move(onCancel)), defaultButton(std::move(onOk), ok)};
}

std::optional<QString> msgBoxIcon(const QString& title)
{
    // The comparison is case-sensitive: "Warning" gives "warning", while "warning" gives none.
    if (title == QLatin1String("Information"))
        return QStringLiteral("info");
    if (title == QLatin1String("Warning"))
        return QStringLiteral("warning");
    if (title == QLatin1String("Error"))
        return QStringLiteral("error");
    return std::nullopt;
}

QCoro::Task<bool> msgBox(QWidget* context, QString text, MsgBoxOptions options)
{
    const auto build = [&](DialogCloser<bool> close) {
        QList<QWidget*> buttons;
        // actions wins over yesno, so a box with both set gets just the caller's buttons.
        if (options.actions)
            buttons = options.actions(close);
        else if (options.yesno)
            buttons = {nonDefaultButton([close] { close(false); }, QStringLiteral("No")),
                       defaultButton([close] { close(true); }, QStringLiteral("Yes"))};
        else
            buttons = {defaultButton([close] { close(true); })};
        std::optional<MessageIcon> icon;
        if (const auto name = msgBoxIcon(options.title))
            icon = MessageIcon{*name, {kIconSize, kIconSize}};
        // The title bar's close counts as No: it closes with false instead of without a value.
        return normalDialog(messageContent(text, options.child, icon), options.title,
                            {.actions = buttons, .onPressedClose = [close] { close(false); }});
    };
    auto shown = normalShowDialog<bool>(build, context);
    const std::optional<bool> result = co_await std::move(shown);
    // Yes gives true and No false; a box that closed without a value gives false too, so the
    // caller cannot tell that from a No.
    co_return result.value_or(false);
}

} // namespace UtilWidgets
