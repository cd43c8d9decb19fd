/*
 * Checks the text of the About box twice over: as the HTML that the state builds from the settings
 * and release information, and as shown in a real box whose link is clicked. Both go through
 * shownOf(), which turns HTML back into plain paragraphs and links, so the tests compare what a
 * user reads and not the markup. The settings come from temporary files for the first two tests
 * and from the shipped ones for the last.
 */
#include "varnel/view/settings/about_dialog.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "tests/support/captured_log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_probe.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"

namespace {

// The values hold angle brackets, ampersands and quotes on purpose: put into HTML unescaped, they
// would vanish or change when the text is read back.
const char* const kFixed = "[generic]\nProductVersion=7.<1>&\nSoftwareVersion=6.0-ini\n"
                           "Copyright=Copyright (c) A&B <Corp>\nLegalNotice=Do not <copy> & share.\n"
                           "[url]\nwebsite.company=https://www.corvane.com/?a=1&b=\"2\"\n"
                           "website.opensource=https://oss.example/notice\n";

// What the box shows: its paragraphs as plain text, a line break as a line feed, and its links.
struct Shown {
    QStringList paragraphs;
    QList<std::pair<QString, QString>> links; // caption, address
};

Shown shownOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    Shown shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // QTextDocument keeps a line break inside a paragraph as a Unicode line separator, which
        // is changed here so that expected texts can use "\n".
        shown.paragraphs.append(block.text().replace(QChar::LineSeparator, '\n'));
        // A fragment is a run of text in one format, so a link comes out apart from the words
        // around it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                shown.links.append({fragment.text(), fragment.charFormat().anchorHref()});
        }
    }
    return shown;
}

class AboutDialogTest : public UiTest {
protected:
    Config& config()
    {
        // The fixed settings are written on each call, but release.json is just named. A test that
        // wants release information must write that file before it calls config().
        m_config.init(m_dir.write("fix.ini", kFixed), m_dir.file("varnel.ini"), m_dir.file("release.json"));
        return m_config;
    }

    TempDir m_dir;
    CapturedLog m_log;
    // Built from m_log, so it has to stay declared after it.
    Config m_config{m_log.log()};
    FakePlatform m_platform;
};

TEST_F(AboutDialogTest, TheTextHoldsTheVersionsAndNoticesWithEveryValueEscaped)
{
    m_dir.write("release.json", R"({"ProductVersion":"x","SoftwareVersion":"2.1<b>","GitVersion":"abc&123",)"
                                R"("Date":"Thu Mar 7 21:05:03 2024 +0800"})");
    AboutDialogState state;
    EXPECT_EQ(state.info, "");
    state.getInfo(config());
    EXPECT_FALSE(state.info.contains("<b>"));
    EXPECT_FALSE(state.info.contains("<copy>"));
    const Shown shown = shownOf(state.info);
    // The product version comes from the settings, not from the "x" in the release file, while the
    // software version "2.1<b>" from that file wins over "6.0-ini". The date is cut from "Thu Mar
    // 7 21:05:03 2024 +0800" to 2024-03-07.
    EXPECT_EQ(shown.paragraphs,
              (QStringList{"Corvane Varnel Client Version 7.<1>&",
                           "Version: 2.1<b> (Git Version: abc&123)\nReleased on: 2024-03-07",
                           "For the latest product information, please visit us at www.corvane.com\n"
                           "Copyright (c) A&B <Corp>\nOpen Source Software Notice",
                           "Do not <copy> & share."}));
    // The first caption is just the host of the address; the link itself keeps the query with its
    // quotes.
    const QList<std::pair<QString, QString>> links{{"www.corvane.com", "https://www.corvane.com/?a=1&b=\"2\""},
                                                   {"Open Source Software Notice", "https://oss.example/notice"}};
    EXPECT_EQ(shown.links, links);
}

TEST_F(AboutDialogTest, WithoutReleaseInformationTheVersionComesFromTheSettings)
{
    AboutDialogState state;
    state.getInfo(config());
    EXPECT_TRUE(m_log.contains("get git version fail "));
    const Shown shown = shownOf(state.info);
    ASSERT_EQ(shown.paragraphs.size(), 4);
    // The software version falls back to the settings; the Git version and date have no
    // substitute, so their labels stay with nothing after them.
    EXPECT_EQ(shown.paragraphs.at(1), "Version: 6.0-ini (Git Version: )\nReleased on: ");
}

TEST_F(AboutDialogTest, TheShippedSettingsNameTheMakerAndALinkClickOpensTheBrowser)
{
    // The shipped package's settings and release information.
    m_config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), m_dir.file("varnel.ini"),
                  QStringLiteral(VARNEL_PACKAGE_DIR "/resources/assets/conf/fix_releaseinfo.json"));
    // Static because the handler must be a plain function pointer, so its lambda can capture
    // nothing. It is cleared since it outlives a single run of the test.
    static QStringList debugLines;
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtDebugMsg && text.startsWith("You clicked"))
                debugLines.append(text);
        });
    // Starts the box without waiting for it to be closed, which lets the test go on to use it.
    spawnGuarded(AboutDialog::show(window.get(), {m_config, *m_platform.urlOpener}));
    DialogEntry* box = UiProbe::topDialog(window.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(UiProbe::dialogTitle(box), "About Corvane Varnel Client");
    EXPECT_EQ(UiProbe::buttonTexts(box), QStringList{"OK"});
    auto* text = UiProbe::find<QTextBrowser>(window.get(), "aboutText");
    const Shown shown = shownOf(text->toHtml());
    ASSERT_EQ(shown.paragraphs.size(), 4);
    EXPECT_FALSE(m_log.contains("get git version fail"));
    EXPECT_TRUE(shown.paragraphs.at(1).contains(QRegularExpression(
        R"(^Version: \S+ \(Git Version: \S+\)\nReleased on: \d{4}-\d\d-\d\d$)")))
        << shown.paragraphs.at(1).toStdString();
    EXPECT_TRUE(shown.paragraphs.at(2).contains("Copyright")) << shown.paragraphs.at(2).toStdString();
    EXPECT_FALSE(shown.paragraphs.at(3).isEmpty());
    ASSERT_EQ(shown.links.size(), 2);
    const QString notice = shown.links.at(1).second;
    EXPECT_TRUE(notice.startsWith("https://")) << notice.toStdString();

    // A click on the notice's link, where it is drawn.
    QWidget* viewport = text->viewport();
    std::optional<QPoint> at;
    // Tries points 4 pixels apart across and 2 down until one lies on the notice's link; finding
    // one ends both loops.
    for (int y = 0; y < viewport->height() && !at; y += 2) {
        for (int x = 0; x < viewport->width() && !at; x += 4) {
            if (text->anchorAt({x, y}) == notice)
                at = QPoint(x, y);
        }
    }
    ASSERT_TRUE(at.has_value());
    // anchorAt() works in the viewport's coordinates and the click in the window's, so the point
    // has to be mapped.
    UiProbe::clickAt(window.get(), viewport->mapTo(window.get(), *at));
    qInstallMessageHandler(previous);
    EXPECT_EQ(m_platform.urlOpener->opened, QList<QUrl>{QUrl(notice)});
    EXPECT_EQ(debugLines, QStringList{"You clicked url " + notice});
    // Following a link must leave the box open; OK closes it below.
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);

    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    EXPECT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
}

} // namespace
