/*
 * Checks that a provider's logo text is decoded into a picture, or replaced by the built-in one
 * when it cannot be used.
 */
#include <QBuffer>
#include <QImage>

#include "tests/support/ui_probe.h"
#include "varnel/view/login/sso_provider_row.h"
#include "varnel/widget/cv/cv_icons.h"

namespace {

QString pngLogo()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

using SsoProviderRowTest = UiTest;

TEST_F(SsoProviderRowTest, ALogoThatIsMissingTooLargeOrBrokenShowsTheBuiltInPicture)
{
    const QImage builtIn = CvIcons::pixmap(QStringLiteral("sso"), {64, 64}).toImage();
    // Base64 turns 3 bytes into 4 characters, so the 8 extra ones add 6 bytes: a limit of 300
    // gives 408 characters, or 306 bytes.
    const QString tooLarge = "data:image/png;base64," + QString(SsoProviderRow::kMaxLogoBytes / 3 * 4 + 8, 'A');
    for (const QString& logo : {QString(), QStringLiteral("image/png;AAAA"), QStringLiteral("data:image/png;base64,@@@"),
                                QStringLiteral("data:image/png;base64,AAAA"), tooLarge})
        EXPECT_EQ(SsoProviderRow::logoOf(logo).toImage(), builtIn) << logo.left(40).toStdString();
    const QImage decoded = SsoProviderRow::logoOf(pngLogo()).toImage();
    EXPECT_NE(decoded, builtIn);
    // The logo is 8 pixels wide, so a red pixel at 32 shows it was scaled up.
    EXPECT_EQ(decoded.pixelColor(32, 32), QColor(Qt::red));
}

} // namespace
