/*
 * Asks for a name in a small modal box and hands the typed text back to the awaiting caller.
 * show() supplies a builder that receives the dialog's closer, and the field is bound to m_text,
 * which starts as the given name. submit() passes m_text to the closer, while "Cancel" and the
 * close button end the dialog without a value.
 */
#include "varnel/view/connection/rename_dlg.h"

#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/util_widgets.h"

QCoro::Task<std::optional<QString>> RenameDlg::show(QWidget* context, QString name, Texts texts)
{
    const auto build = [&name, &texts](DialogCloser<QString> close) {
        return (new RenameDlg(name, texts, close))->framed();
    };
    return UtilWidgets::normalShowDialog<QString>(build, context);
}

RenameDlg::RenameDlg(QString name, Texts texts, DialogCloser<QString> close)
    : m_texts(std::move(texts))
    , m_text(std::move(name))
    , m_close(close)
{
    setObjectName(QStringLiteral("renameDlg"));
    setFixedSize(420, 80);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 20, 20, 10);
    auto* field = FormFields::bound(QStringLiteral("nameField"), m_text, {.autofocus = true, .maxLength = maxLength});
    layout->addWidget(new DialogItems({{m_texts.label, nullptr, field}}, 35, 130));
}

QWidget* RenameDlg::framed()
{
    const DialogCloser<QString> close = m_close;
    return UtilWidgets::normalDialog(
        this, m_texts.title,
        {.actions = UtilWidgets::okCancelButtons([close] { close.cancel(); }, [this] { submit(); }),
         .onPressedClose = [close] { close.cancel(); }});
}

void RenameDlg::submit()
{
    // An empty name leaves the dialog open: the warning appears, m_close is not called, and the
    // user can type again.
    if (m_text.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, m_texts.warningMsg));
        return;
    }
    m_close(m_text);
}
