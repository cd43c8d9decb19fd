/*
 * Lays out the find bar and passes its clicks and the Return key on to the state object, which
 * calls the owner's search actions. After each search or toggle, refresh() copies the state back
 * into the buttons and the "No more result." line. The text goes the other way: each edit is
 * written straight to the text that all find boxes share, where the next search reads it.
 */
#include "varnel/widget/cv/find_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

const QColor kIconColour(0x9E, 0x9E, 0x9E);
constexpr int kTooltipMs = 1000;

BoxDecoration panelDecoration()
{
    BoxDecoration box;
    box.color = QColor(0xEE, 0xEE, 0xEE);
    box.radius = 3;
    box.shadow = BoxShadow{QColor(0, 0, 0, 60), 3, 0};
    return box;
}

} // namespace

// The field opens with the shared text, so a new box shows what was last typed in another. That
// text is read only here: boxes already open do not follow each other's typing.
FindBox::FindBox(FindBoxState::Find findPrevious, FindBoxState::Find findNext, std::function<void()> close,
                 QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(findPrevious), std::move(findNext))
    , m_close(std::move(close))
    , m_field(new QLineEdit(FindBoxState::editController()))
    , m_noMoreResult(new QLabel(QStringLiteral("No more result.")))
{
    setObjectName(QStringLiteral("cvFindBox"));

    auto* field = new QWidget();
    field->setObjectName(QStringLiteral("cvFindField"));
    field->setAttribute(Qt::WA_StyledBackground);
    // Of the 200 pixels, margins take 6, the icon 20, the two toggles 46 and the three gaps 6,
    // which leaves about 122 for the text.
    field->setFixedSize(200, 28);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("find"), {20, 20}, kIconColour));
    m_field->setObjectName(QStringLiteral("cvFindText"));
    // Connected after the field got its first text, and needed before any search, since the search
    // reads the shared text and not the field.
    connect(m_field, &QLineEdit::textChanged, this, [](const QString& text) { FindBoxState::editController() = text; });
    connect(m_field, &QLineEdit::returnPressed, this, &FindBox::next);
    m_matchCase = toggle(QStringLiteral("match_case"), QStringLiteral("Match Case"), &FindBoxState::onTapMatchCase);
    m_matchWord = toggle(QStringLiteral("whole_word"), QStringLiteral("Match Whole Word"), &FindBoxState::onTapMatchWord);
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(4, 0, 2, 0);
    fieldLayout->setSpacing(2);
    fieldLayout->addWidget(icon);
    fieldLayout->addWidget(m_field, 1);
    fieldLayout->addWidget(m_matchCase);
    fieldLayout->addWidget(m_matchWord);

    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(field);
    row->addSpacing(4);
    row->addWidget(iconButton(QStringLiteral("previous"), QStringLiteral("Find Previous"), &FindBox::previous));
    row->addWidget(iconButton(QStringLiteral("next"), QStringLiteral("Find Next"), &FindBox::next));
    row->addWidget(iconButton(QStringLiteral("close"), QStringLiteral("Close"), &FindBox::closeBox));

    m_noMoreResult->setObjectName(QStringLiteral("cvNoMoreResult"));
    auto* inside = new QWidget();
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(m_noMoreResult);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DecoratedBox(panelDecoration(), QMargins(4, 4, 4, 4), inside));
    // Must come after both toggles exist, as it sets their checked state. The found flag starts
    // true, so the message is hidden at first.
    refresh();
}

QToolButton* FindBox::iconButton(const QString& name, const QString& tip, void (FindBox::*onTap)())
{
    auto* button = new QToolButton();
    button->setObjectName(QStringLiteral("cvFind_") + name);
    button->setFixedSize(26, 26);
    button->setIconSize({18, 18});
    button->setIcon(CvIcons::icon(name, {18, 18}));
    WidgetSpec::textButtonStyle(button);
    WidgetSpec::normalTooltip(button, tip, kTooltipMs);
    connect(button, &QToolButton::clicked, this, onTap);
    return button;
}

// Makes a checkable button that flips one shared option through the given member function of the
// state.
QToolButton* FindBox::toggle(const QString& name, const QString& tip, void (FindBoxState::*flip)())
{
    auto* button = new QToolButton();
    button->setObjectName(QStringLiteral("cvFind_") + name);
    button->setCheckable(true);
    button->setFixedSize(23, 23);
    button->setIconSize({15, 15});
    button->setIcon(CvIcons::icon(name, {15, 15}, kIconColour));
    WidgetSpec::setStyleName(button, "findToggle");
    WidgetSpec::normalTooltip(button, tip, kTooltipMs);
    // The clicked signal comes from a press and not from setChecked(), so refresh() can set the
    // button without flipping the option again.
    connect(button, &QToolButton::clicked, this, [this, flip] {
        (m_state.*flip)();
        // The button has already checked itself on the click; this sets it from the option, which
        // may have been changed in another box meanwhile.
        refresh();
    });
    return button;
}

// Also catches up with options flipped in another box, but only when this box is next used.
void FindBox::refresh()
{
    m_matchCase->setChecked(FindBoxState::matchCase());
    m_matchWord->setChecked(FindBoxState::matchWholeWord());
    m_noMoreResult->setVisible(!m_state.found());
}

void FindBox::next()
{
    m_state.onTapNext();
    refresh();
}

void FindBox::previous()
{
    m_state.onTapPrevious();
    refresh();
}

// The box neither hides nor deletes itself; that is left to the owner's action.
void FindBox::closeBox()
{
    m_close();
}

void FindBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the box is shown the keyboard goes to the text, so typing can start at once.
    m_field->setFocus(Qt::OtherFocusReason);
}
