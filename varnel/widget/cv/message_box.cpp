/*
 * Builds message boxes over one registered widget and turns the way they close into a bool. show()
 * does the work: it picks buttons and icon, opens the dialog and suspends until it closes. The
 * other boxes are show() with preset titles and options.
 */
#include "varnel/widget/cv/message_box.h"

#include <QPushButton>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/message_content.h"
#include "varnel/widget/cv/util_widgets.h"

// A QPointer, so it turns null by itself when the registered widget is destroyed, and show() then
// answers false.
QPointer<QWidget> MessageBox::s_homeContext;

void MessageBox::setHomeContext(QWidget* context)
{
    s_homeContext = context;
}

QWidget* MessageBox::homeContext()
{
    return s_homeContext;
}

QCoro::Task<bool> MessageBox::show(QString text, QString title, MessageBoxOptions options)
{
    QWidget* context = s_homeContext;
    if (!context)
        co_return false;
    // Capturing by reference works because text, title and options are by-value parameters, kept
    // in the coroutine's frame across the co_await.
    const auto build = [&](DialogCloser<bool> close) {
        QList<QWidget*> buttons;
        // Shared by Cancel, No and the dialog's close button, so the three cannot differ in their
        // answer.
        const auto cancel = [close] { close(false); };
        if (options.showCancel && !options.yesno)
            buttons.append(UtilWidgets::nonDefaultButton(cancel));
        if (options.yesno)
            buttons.append(UtilWidgets::defaultButton(cancel, QStringLiteral("No")));
        buttons.append(UtilWidgets::defaultButton([close] { close(true); },
                                                  options.yesno ? QStringLiteral("Yes") : QStringLiteral("OK")));
        std::optional<MessageIcon> icon;
        if (!options.icon.isEmpty())
            icon = MessageIcon{options.icon, CvIcons::naturalSize(options.icon)};
        return UtilWidgets::normalDialog(messageContent(text, nullptr, icon), title,
                                         {.actions = buttons, .onPressedClose = cancel});
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    const std::optional<bool> result = co_await std::move(shown);
    // A dialog that closed without a value counts as a refusal.
    co_return result.value_or(false);
}

QCoro::Task<bool> MessageBox::info(QString text)
{
    return show(std::move(text), QStringLiteral("Information"), {.showCancel = false});
}

QCoro::Task<bool> MessageBox::warn(QString text, QString title)
{
    return show(std::move(text), std::move(title), {.icon = QStringLiteral("warning"), .showCancel = false});
}

QCoro::Task<bool> MessageBox::error(QString text)
{
    return show(std::move(text), QStringLiteral("Error"), {.icon = QStringLiteral("error"), .showCancel = false});
}

QCoro::Task<bool> MessageBox::confirm(QString text)
{
    // showCancel keeps its default of true here, but yesno overrides it, so the box has just No
    // and Yes.
    return show(std::move(text), QStringLiteral("Confirmation"), {.yesno = true});
}

QCoro::Task<bool> MessageBox::notify()
{
    return show(QStringLiteral("Successfully applied to the Device Groups"), QStringLiteral("Notification"),
                {.showCancel = false});
}
