/*
 * Builds a strip of provider buttons and scrolls it sideways with the wheel. The constructor makes
 * one button per server, and a click hands that server's position in the list to the callback.
 * Logos arrive as text and are decoded here, with a built-in picture for those that cannot be
 * used. The strip filters its viewport's events, which is how wheel turns reach the horizontal
 * bar.
 */
#include "varnel/view/login/sso_provider_row.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "varnel/view/login/login_page_state.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr QSize kLogoSize{64, 64};
constexpr QSize kRowSize{290, 120};
constexpr int kWheelStep = 30;

QWidget* providerButton(const SSOInfo& server, int index, const std::function<void(int)>& onTap)
{
    auto* button = new QToolButton();
    button->setObjectName("ssoProvider" + QString::number(index));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(server.alias);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(24, 4, 24, 4);
    column->setSpacing(4);
    auto* logo = new QLabel();
    logo->setPixmap(SsoProviderRow::logoOf(server.logo));
    logo->setFixedSize(kLogoSize);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto* alias = new QLabel(LoginPageState::ssoCaption(server.alias));
    alias->setObjectName(QStringLiteral("ssoAlias"));
    alias->setTextFormat(Qt::PlainText);
    alias->setFont(TextStyle::of(12, WidgetSpec::primaryColor(), QFont::Bold).font);
    alias->setStyleSheet("color: " + WidgetSpec::primaryColor().name());
    column->addWidget(alias, 0, Qt::AlignHCenter);
    // The size is taken from the column layout because a tool button's own size hint ignores a
    // layout placed on it.
    button->setFixedSize(column->sizeHint());
    QObject::connect(button, &QToolButton::clicked, button, [onTap, index] { onTap(index); });
    return button;
}

} // namespace

SsoProviderRow::SsoProviderRow(const QList<SSOInfo>& servers, std::function<void(int index)> onTap, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ssoProviders"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMaximumSize(kRowSize);
    auto* inner = new QWidget();
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < servers.size(); ++index)
        row->addWidget(providerButton(servers.at(index), index, onTap));
    row->addStretch(1);
    setWidget(inner);
    setWidgetResizable(false);
    inner->adjustSize();
    // The bar's height is added so that it does not cover the captions; the total stays within 120
    // px.
    setFixedHeight(qMin(kRowSize.height(), inner->sizeHint().height() + horizontalScrollBar()->sizeHint().height()));
    viewport()->installEventFilter(this);
}

QPixmap SsoProviderRow::logoOf(const QString& logo)
{
    const qsizetype at = logo.indexOf(QLatin1String("base64,"));
    if (at >= 0) {
        // Skips the 7 characters of "base64,": in "data:image/png;base64,AAAA" the marker is at 15
        // and the data starts at 22.
        const QStringView encoded = QStringView(logo).mid(at + 7);
        // Checked before decoding: a server's logo is not allowed to take the memory.
        if (encoded.size() / 4 * 3 <= kMaxLogoBytes) {
            // Strict decoding gives no result on a stray character instead of skipping it, so
            // damaged text ends at the built-in picture.
            const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            QImage image;
            if (decoded && image.loadFromData(*decoded))
                return QPixmap::fromImage(image.scaled(kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    return CvIcons::pixmap(QStringLiteral("sso"), kLogoSize);
}

bool SsoProviderRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        // A positive delta moves towards the right end and a negative one back: from 50 with a
        // maximum of 70, one positive step stops at 70.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QScrollBar* bar = horizontalScrollBar();
        if (delta > 0)
            bar->setValue(qMin(bar->maximum(), bar->value() + kWheelStep));
        else if (delta < 0)
            bar->setValue(qMax(bar->minimum(), bar->value() - kWheelStep));
        // The wheel event ends here even with a zero delta or at either end of the row.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
