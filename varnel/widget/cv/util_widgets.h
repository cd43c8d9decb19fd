#pragma once

#include <any>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/one_shot.h"
#include "varnel/widget/cv/pointer_details.h"

class QColor;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The kit's routines that open and frame dialogs, make their buttons and show message boxes. A
// namespace, so that the boxes for server errors join it from outside the kit.
namespace UtilWidgets {

// The standard frame of lists, tables, trees and read-only text views.
QWidget* normalBorder(QWidget* child);
// One line of list text cut with an ellipsis; a text that is not empty shows whole in a tooltip.
QWidget* listItemText(const QString& text);

// A row of a short list: zebra, hover and selection colours; a click reports the index.
QWidget* normalListItem(int index, std::function<void(int index)> onTap, bool selected, QWidget* content);
// The same row that also reports a double click (when given; a click then waits for the
// double-click time) and the release of the secondary button.
QWidget* menuListItem(int index, std::function<void(int index)> onDoubleTap,
                      std::function<void(const PointerDetails& details, int index)> onRightTap,
                      std::function<void(int index)> onTap, bool selected, QWidget* content);
// The header of such a list.
QWidget* normalListTitle(const QStringList& titles, const QList<int>& flexes);
// The "Add" link with its icon in the primary colour.
QPushButton* normalAddButton(std::function<void()> onTap);
// The expand-more icon, 16 px, black unless another colour is given; and the expand-less icon.
QWidget* dropdownIcon(std::optional<QColor> color = std::nullopt);
QWidget* dropupIcon();
// The success icon of notifications, 48 px.
QWidget* successfulIcon();
// The grey find icon of the find box and the search box, 20 px.
QWidget* searchIcon();

namespace detail {
template <typename T>
QCoro::Task<std::optional<T>> resultOf(OneShot<std::any> closed)
{
    std::any value = co_await closed;
    if (!value.has_value())
        co_return std::nullopt;
    co_return std::optional<T>(std::any_cast<T>(std::move(value)));
}
} // namespace detail

// Shows what the builder makes, given the closer of its own entry, as a modal dialog over the
// context's window; completes with what the dialog closed with, none when it closed without a
// value. A click outside it closes it only with closeByOutside. The dialog is open on return.
template <typename T, typename Builder>
QCoro::Task<std::optional<T>> normalShowDialog(Builder builder, QWidget* context, bool closeByOutside = false)
{
    DialogEntry* entry = DialogHost::of(context).push({.closeByOutside = closeByOutside});
    entry->setContent(builder(DialogCloser<T>(entry)));
    return detail::resultOf<T>(entry->result());
}

struct NormalDialogOptions {
    QList<QWidget*> actions{};             // the button row; none without
    std::function<void()> onPressedClose{}; // the title bar's close; closes without a value when not given
};

// The standard dialog frame around the content.
QWidget* normalDialog(QWidget* content, const QString& title, NormalDialogOptions options = {});

// The "Notification" dialog: the success icon beside the texts that fill adds, and OK; its content
// carries the name. Completes once it has closed.
QCoro::Task<> showSuccessNotification(QWidget* context, QString name, std::function<void(QVBoxLayout* texts)> fill);

// The primary button; disabled without an action.
QPushButton* defaultButton(std::function<void()> onPressed, const QString& title = QStringLiteral("OK"));
// The secondary button, black, grey while disabled for want of an action.
QPushButton* nonDefaultButton(std::function<void()> onPressed, const QString& title = QStringLiteral("Cancel"));
// A secondary "Cancel" and then the primary button.
QList<QWidget*> okCancelButtons(std::function<void()> onCancel, std::function<void()> onOk,
                                const QString& ok = QStringLiteral("OK"));

struct MsgBoxOptions {
    // The buttons in place of OK or No and Yes; what they close the box with is the result.
    std::function<QList<QWidget*>(DialogCloser<bool>)> actions{};
    // The message in place of the plain text (a rich text with links, say).
    QWidget* child = nullptr;
    QString title = QStringLiteral("Warning");
    bool yesno = false;
};

// The icon of a box with this title: "Information", "Warning" and "Error" have one, exactly so.
std::optional<QString> msgBoxIcon(const QString& title);

// A modal box with the text; completes with what it closed with, false without a value.
QCoro::Task<bool> msgBox(QWidget* context, QString text, MsgBoxOptions options = {});

} // namespace UtilWidgets
