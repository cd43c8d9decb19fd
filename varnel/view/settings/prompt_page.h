#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/settings/prompt_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class Config;
class Loger;
class QPlainTextEdit;

// The modal page in which the user edits the prompt separators, one a line.
class PromptPage : public QWidget {
public:
    struct Services {
        Config& config;
        Loger& log;
    };

    // Opens the page over the context's window with the separators in force; completes once it
    // has closed.
    static QCoro::Task<> show(QWidget* context, Services services);

    PromptPage(Services services, DialogCloser<bool> close);

    const PromptPageState& state() const { return m_state; }
    // The page in the kit's dialog frame, with its buttons.
    QWidget* framed();

    // Saves, makes the sessions use the new separators, closes.
    void onPressedOk();
    // Closes; asks first when the text was changed, and stays on No.
    QCoro::Task<> onPressedCancel();

    static const QString kTooltip;
    static const QString kDiscardQuestion;

private:
    Services m_services;
    PromptPageState m_state;
    DialogCloser<bool> m_close;
    QPlainTextEdit* m_editor;
};
