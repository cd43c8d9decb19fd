/*
 * Renders the compare views for two fixed switch configurations, once with the unchanged rows and
 * once without. Both texts pass through the controller's transformInput, then a canned row list
 * stands in for the line diff, and the parsed result is handed back to the controller that the
 * views watch.
 */
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_view_controller.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/compare/diff_lib.h"
#include "varnel/util/loger.h"
#include "varnel/view/compare/compare_views.h"

namespace {

const QString kLeft = QStringLiteral(
    "hostname core-sw1\n!\ninterface GigabitEthernet1/0/1\n description uplink-core1\n switchport mode trunk\n"
    " speed 1000\n!\ninterface GigabitEthernet1/0/2\n description access-floor3\n shutdown\n!\n"
    "ip route 0.0.0.0 0.0.0.0 10.0.0.1\nlogging host 10.1.1.5\nntp server 10.1.1.9\nend");
// Against the left text, three lines differ, the speed line is gone and the trap line is new. That
// makes 14 paired rows, one "<" and one ">", the 16 rows of kRows, so a line added or removed here
// needs its row there.
const QString kRight = QStringLiteral(
    "hostname core-sw1\n!\ninterface GigabitEthernet1/0/1\n description uplink-core2\n switchport mode trunk\n"
    "!\ninterface GigabitEthernet1/0/2\n description access-floor3\n no shutdown\n!\n"
    "ip route 0.0.0.0 0.0.0.0 10.0.0.254\nlogging host 10.1.1.5\nlogging trap warnings\nntp server 10.1.1.9\nend");
// The line diff's rows for the two texts, as the library gives them; the parse and the character
// diffs are the real ones.
const QString kRows = QStringLiteral(
    "\t\n\t\n\t\n   |\t\n\t\n   <\n\t\n\t\n\t\n   |\t\n\t\n   |\t\n\t\n   >\t\n\t\n\t\n");

// The compare dialog's views of the two outputs, the unchanged rows hidden or not.
QImage compareViews(bool changedOnly)
{
    Loger log;
    CompareController controller({[] { return 4096; }, [] { return 4; }, {}}, log);
    TerminalViewController font;
    font.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    // Declared after the controller and the font, so the views inside it are destroyed before
    // both.
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 420);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new CompareViews(font, controller, true, {}, window.get()));
    window->show();
    const QString left = *controller.transformInput(kLeft);
    const QString right = *controller.transformInput(kRight);
    controller.setCompareText(left, right);
    controller.rebuildDiffView(DiffLib::parseDiffResult(kRows, left, right));
    // The flag is inverted: changedOnly false keeps the unchanged rows on show.
    controller.setShowNoChanged(!changedOnly);
    return shoot(window.get());
}

} // namespace

QList<Scene> compareScenes()
{
    return {
        {QStringLiteral("compare"), [] { return compareViews(false); }},
        {QStringLiteral("compare-changed-only"), [] { return compareViews(true); }},
    };
}
