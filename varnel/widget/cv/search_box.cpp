/*
 * Puts an icon, a line edit and a clear button into one box with a painted border. The line edit
 * holds the text: its textChanged signal drives the clear button, and its returnPressed signal
 * passes the text to the owner's callback. Clearing empties the field first and then reports an
 * empty string.
 */
#include "varnel/widget/cv/search_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kRadius = 6;
constexpr int kEndGap = 4;
constexpr int kClearWidth = 26;
constexpr int kClearIcon = 16;

} // namespace

SearchBox::SearchBox(const QString& hint, std::function<void(const QString&)> onSubmitted, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit())
    , m_clear(new QToolButton())
    , m_onSubmitted(std::move(onSubmitted))
{
    setObjectName(QStringLiteral("cvSearchBox"));
    setFixedHeight(boxHeight);
    m_field->setObjectName(QStringLiteral("cvSearchBoxEdit"));
    m_field->setPlaceholderText(hint);
    WidgetSpec::setStyleName(m_field, "searchBoxEdit");
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(0xFF777777));
    m_field->setPalette(palette);
    // Giving the focus to the box puts the caret into the field.
    setFocusProxy(m_field);

    m_clear->setObjectName(QStringLiteral("cvSearchBoxClear"));
    m_clear->setIcon(CvIcons::icon(QStringLiteral("close"), {kClearIcon, kClearIcon}, Qt::black));
    m_clear->setFixedWidth(kClearWidth);
    // A click on the button leaves the focus in the field, so typing can go on after clearing.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    WidgetSpec::setStyleName(m_clear, "searchBoxClear");
    // textChanged comes only with a change, so the state for the empty field at the start is set
    // by hand.
    m_clear->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    // The 1 px margins above and below leave the children 32 of the 34 px and keep them off the
    // outermost pixel row, where the border is painted.
    layout->setContentsMargins(kEndGap, 1, kEndGap, 1);
    layout->setSpacing(0);
    layout->addWidget(UtilWidgets::searchIcon());
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);

    // The clear button follows the text, whoever changes it.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmitted)
            m_onSubmitted(m_field->text());
    });
    connect(m_clear, &QToolButton::clicked, this, &SearchBox::clear);
}

QString SearchBox::text() const
{
    return m_field->text();
}

void SearchBox::setText(const QString& text)
{
    m_field->setText(text);
}

// setText alone does not reach the callback, which hangs on returnPressed, so the empty text is
// reported here, and once. The owner already reads an empty field by then.
void SearchBox::clear()
{
    m_field->setText(QString());
    if (m_onSubmitted)
        m_onSubmitted(QString());
}

void SearchBox::showEvent(QShowEvent* event)
{
    // m_shown limits the focus to the first show; when the box is hidden and shown again, the
    // focus stays where it is.
    QWidget::showEvent(event);
    // It takes the focus when its page opens.
    if (!std::exchange(m_shown, true))
        m_field->setFocus(Qt::OtherFocusReason);
}

void SearchBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WidgetSpec::borderDecoration(kRadius).paint(painter, QRectF(rect()));
}
