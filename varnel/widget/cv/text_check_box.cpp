/*
 * Joins a check box, an optional control and a caption into one clickable row. Clicks on the box
 * and clicks on the rest of the row arrive by different routes, but both end in change(), which
 * stores the value, updates the box and then tells the owner.
 */
#include "varnel/widget/cv/text_check_box.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kLeadingGap = 3;
// Room between the box and what follows it.
constexpr int kBoxGap = 4;

} // namespace

TextCheckBox::TextCheckBox(const QString& caption, bool value, std::function<void(bool)> onChanged, TextCheckBoxOptions options,
                           QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox())
    , m_caption(new QLabel(caption))
    , m_onChanged(std::move(onChanged))
    , m_value(value)
{
    m_box->setChecked(value);
    m_caption->setTextFormat(Qt::PlainText);
    // An empty match would be found at position 0, so it is turned into "not found" first.
    const qsizetype at = options.match.isEmpty() ? -1 : caption.indexOf(options.match, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const qsizetype length = options.match.size();
        m_caption->setTextFormat(Qt::RichText);
        // The caption is cut before it is escaped, so the positions still fit the plain text:
        // "desk" in "Front Desk" is at 6 with length 4. The pre style keeps runs of spaces that
        // rich text would collapse.
        m_caption->setText("<span style=\"white-space:pre\">" + caption.left(at).toHtmlEscaped()
                           + "<span style=\"background-color:yellow;color:black\">" + caption.mid(at, length).toHtmlEscaped()
                           + "</span>" + caption.mid(at + length).toHtmlEscaped() + "</span>");
    }
    setCursor(Qt::PointingHandCursor);
    setEnabled(options.enabled);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_box);
    layout->addSpacing(kBoxGap);
    if (options.leading) {
        layout->addWidget(options.leading);
        layout->addSpacing(kLeadingGap);
    }
    layout->addWidget(m_caption);
    layout->addStretch(1);
    // clicked comes from the user and not from setChecked(), so change() can set the box without
    // being called again.
    connect(m_box, &QCheckBox::clicked, this, [this](bool checked) { change(checked); });
}

void TextCheckBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TextCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Disabled, the row gets no mouse events at all.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        change(!m_value);
    m_pressed = false;
}

void TextCheckBox::change(bool value)
{
    // Stored before the callback runs, so a callback that asks for value() gets the new one.
    m_value = value;
    m_box->setChecked(value);
    if (m_onChanged)
        m_onChanged(value);
}
