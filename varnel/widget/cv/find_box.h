#pragma once

#include <functional>

#include <QWidget>

#include "varnel/widget/cv/find_box_state.h"

class QLabel;
class QLineEdit;
class QToolButton;

// The find bar over a terminal: the text, "Match Case" and "Match Whole Word", previous, next
// and close, and "No more result." while the last search found nothing. It finds nothing
// itself: its owner's actions do, and the owner places and removes it.
class FindBox : public QWidget {
public:
    FindBox(FindBoxState::Find findPrevious, FindBoxState::Find findNext, std::function<void()> close,
            QWidget* parent = nullptr);

    const FindBoxState& state() const { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* iconButton(const QString& name, const QString& tip, void (FindBox::*onTap)());
    QToolButton* toggle(const QString& name, const QString& tip, void (FindBoxState::*flip)());
    void refresh();
    void next();
    void previous();
    void closeBox();

    FindBoxState m_state;
    std::function<void()> m_close;
    QLineEdit* m_field;
    QToolButton* m_matchCase;
    QToolButton* m_matchWord;
    QLabel* m_noMoreResult;
};
