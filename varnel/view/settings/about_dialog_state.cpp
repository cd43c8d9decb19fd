/*
 * Assembles the About text as HTML from configuration values and release information. Values pass
 * through the escaping helper on their way into the markup, including the address and caption of a
 * link.
 */
#include "varnel/view/settings/about_dialog_state.h"

#include <QUrl>

#include "varnel/util/config.h"

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Escaping the address also turns its double quotes into entities, so it cannot end the href
// attribute early.
QString link(const QString& address, const QString& caption)
{
    return "<a href=\"" + escaped(address) + "\" style=\"text-decoration: none;\">" + escaped(caption) + "</a>";
}

} // namespace

void AboutDialogState::getInfo(const Config& config)
{
    const QString productVersion = config.getProductVersion();
    const ReleaseInfo release = config.getReleaseInfo();
    // The release information wins; the configured version fills in when the release names none.
    const QString softwareVersion = release.softwareVersion.isEmpty() ? config.getSoftwareVersion()
                                                                      : release.softwareVersion;
    const QString version = softwareVersion + " (Git Version: " + release.gitVersion + ")";
    // The full address is the link's target, while its caption shows just the host.
    const QString website = config.getCompanyWebsiteUrl();
    info = "<body>"
           "<p>Corvane Varnel Client Version " + escaped(productVersion) + "</p>"
           "<p>Version: " + escaped(version) + "<br>Released on: " + escaped(release.date) + "</p>"
           "<p>For the latest product information, please visit us at " + link(website, QUrl(website).host())
           + "<br>" + escaped(config.getCopyright()) + "<br>"
           + link(config.getOpenSourceNoticeUrl(), QStringLiteral("Open Source Software Notice")) + "</p>"
           "<p>" + escaped(config.getLegalNotice()) + "</p>"
           "</body>";
}
