/*
 * Builds the three yes-or-no questions of the login page and gives each answer back as a bool.
 * Where a question has a link, its message is HTML put together from paragraphs() and anchor(),
 * which escape what they are given, and shown by linkedText(), which hands clicks to the caller's
 * open function. The parameters are taken by value because the coroutines are suspended while the
 * box is open and would otherwise refer to strings the caller may have let go.
 */
#include "varnel/view/login/login_boxes.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// A wrapping rich-text message whose one link is handed to open.
QLabel* linkedText(const QString& html, int size, LoginBoxes::OpenUrl open)
{
    auto* label = new QLabel(html);
    label->setObjectName(QStringLiteral("cvMessage"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setMaximumWidth(480);
    // With external links on, QLabel would open the address itself and not emit linkActivated, so
    // open would not be called.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setFont(TextStyle::of(size).font);
    // The label is also the connection's context, so the copy of open lives as long as the label.
    // Strict mode turns a malformed link into an invalid URL and does not try to mend it.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [open](const QString& link) { open(QUrl(link, QUrl::StrictMode)); });
    return label;
}

QString anchor(const QUrl& target, const QString& caption, bool underline)
{
    // The four values go into one arg() call, which fills the places in a single pass. Chained
    // calls would take an encoded "%20" in the address for another place to fill. Escaping comes
    // after encoding, so "?a=1&b=2" is written as "?a=1&amp;b=2" and stays inside its attribute.
    return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:%3\">%4</a>")
        .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), WidgetSpec::primaryColor().name(),
             underline ? QStringLiteral("underline") : QStringLiteral("none"), caption.toHtmlEscaped());
}

QString paragraphs(const QString& text)
{
    // Escapes first and breaks lines second; the other way round the breaks would be escaped too.
    // "a<b", a line break and "c" become "a&lt;b<br>c".
    return text.toHtmlEscaped().replace('\n', QLatin1String("<br>"));
}

} // namespace

namespace LoginBoxes {

QCoro::Task<bool> trustCert(QWidget* context, QString serverUrl, QString sha256)
{
    QString text = "Corvane Varnel is attempting to log into the API Server  \"" + serverUrl
        + "\". The SSL certificate is invalid and cannot be used to verify the identity of the API Server. Please "
          "contract your administrator for assistance.";
    // Without a fingerprint the whole line is left out, so no empty label is shown.
    if (!sha256.isEmpty())
        text += "\nSHA-256: " + sha256;
    UtilWidgets::MsgBoxOptions options;
    options.title = QStringLiteral("Warning");
    options.actions = [](DialogCloser<bool> close) {
        return QList<QWidget*>{UtilWidgets::nonDefaultButton([close] { close(false); }),
                               UtilWidgets::defaultButton([close] { close(true); },
                                                          QStringLiteral("Trust the API Server and continue"))};
    };
    co_return co_await UtilWidgets::msgBox(context, text, std::move(options));
}

QCoro::Task<bool> useVersion(QWidget* context, QString localVersion, QString serverVersion, QUrl download, OpenUrl open)
{
    const QString html = paragraphs("The current Varnel version " + localVersion
                                    + " may be incompatible with the Corvane Hubdeck version " + serverVersion
                                    + " and may not function properly. You can ")
        + anchor(download, QStringLiteral("Open Website"), true)
        + paragraphs(QStringLiteral(" to download another Varnel version or continue with the current version."));
    UtilWidgets::MsgBoxOptions options;
    options.title = QStringLiteral("Confirmation");
    // The label carries the message, and so the text passed to the box itself is empty.
    options.child = linkedText(html, 15, std::move(open));
    options.actions = [](DialogCloser<bool> close) {
        return UtilWidgets::okCancelButtons([close] { close(false); }, [close] { close(true); },
                                            QStringLiteral("Continue"));
    };
    co_return co_await UtilWidgets::msgBox(context, QString(), std::move(options));
}

QCoro::Task<bool> mfaInit(QWidget* context, QString message, QUrl setupPage, int skipDays, OpenUrl open)
{
    // The caption is the address in readable form, while the link behind it is the encoded one.
    const QString html = paragraphs(message + "\nPlease go to ") + anchor(setupPage, setupPage.toString(), false)
        + paragraphs(QStringLiteral(" to setup two-factor authentication.\n"));
    UtilWidgets::MsgBoxOptions options;
    options.title = QStringLiteral("Information");
    options.child = linkedText(html, 14, std::move(open));
    options.actions = [skipDays](DialogCloser<bool> close) {
        const QString caption = "Skip for now (" + QString::number(skipDays) + " days until this is required)";
        QPushButton* skip = UtilWidgets::nonDefaultButton([close] { close(true); }, caption);
        // With 1 day or more left the step can be put off. At 0 the button still shows the count
        // but can't be pressed, which leaves the other button and its answer of false.
        skip->setEnabled(skipDays >= 1);
        return QList<QWidget*>{skip, UtilWidgets::defaultButton([close] { close(false); })};
    };
    co_return co_await UtilWidgets::msgBox(context, QString(), std::move(options));
}

} // namespace LoginBoxes
