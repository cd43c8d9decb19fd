/*
 * Builds the widget inside a message box: a padded row with an optional icon and then either the
 * caller's widget or a wrapping label. The label is measured up front, so a short message gets a
 * narrow box.
 */
#include "varnel/widget/cv/message_content.h"

#include <QHBoxLayout>
#include <QLabel>

#include "varnel/widget/cv/cv_icons.h"

namespace {

constexpr int kIconGap = 10;
constexpr int kMessageMaxWidth = 480;
const QMargins kPadding(20, 20, 20, 10);

// A plain label as wide as its longest line, up to the limit, where it wraps.
QLabel* messageLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("cvMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, kMessageMaxWidth, 100000),
                                                           Qt::TextWordWrap, text);
    // A text measured at 200 px gets 201; a single word too long to wrap is still held to 480.
    label->setFixedWidth(qMin(kMessageMaxWidth, needed.width() + 1));
    return label;
}

} // namespace

QWidget* messageContent(const QString& text, QWidget* child, const std::optional<MessageIcon>& icon)
{
    auto* content = new QWidget();
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(kPadding);
    layout->setSpacing(kIconGap);
    if (icon) {
        auto* image = new QLabel();
        image->setObjectName(QStringLiteral("cvMessageIcon"));
        image->setProperty("cvIcon", icon->name);
        image->setFixedSize(icon->size);
        image->setPixmap(CvIcons::pixmap(icon->name, icon->size));
        layout->addWidget(image, 0, Qt::AlignVCenter);
    }
    QWidget* message = child ? child : messageLabel(text);
    // This also limits a caller's child. For the label it lifts the maximum that setFixedWidth()
    // had set, so the measured width stays as its minimum and the layout may widen it up to 480.
    message->setMaximumWidth(kMessageMaxWidth);
    layout->addWidget(message, 1, Qt::AlignVCenter);
    return content;
}
