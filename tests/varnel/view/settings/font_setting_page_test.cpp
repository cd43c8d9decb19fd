/*
 * Checks the terminal font page twice: its state object alone, and the page as a user clicks it.
 * The state takes the font list first, then the settings, and turns the saved name, weight and
 * size into row indexes that OK turns back into settings. The fixture shows the page over a fake
 * font list and two open sessions, clicks rows and closes the dialog. It then compares the
 * settings file and the fonts of both views of a session with what was chosen. The font list
 * arrives after the page is shown, so tests wait for it before they click.
 */
#include "varnel/view/settings/font_setting_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/captured_log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/open_sessions.h"
#include "tests/support/view_font.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/settings/font_choice_list.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// What OK left in the settings files.
struct SavedFont {
    QString name;
    bool bold;
    int size;
    bool compareView;

    // Compares all four fields, so one EXPECT_EQ covers the whole result of OK.
    bool operator==(const SavedFont&) const = default;
};

// Reloads first, so the values come from the files and not from what the page left in memory.
SavedFont savedIn(Config& config)
{
    config.reload();
    return {config.getTerminalFontName(), config.isTerminalFontBold(), config.getTerminalFontSize(),
            config.isEnableCompareViewFont()};
}

// GoogleTest finds this operator through the type's namespace and prints readable values when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const SavedFont& font)
{
    return out << font.name.toStdString() << "/" << font.bold << "/" << font.size << "/" << font.compareView;
}

// Loading replaces the earlier list. "@x" is dropped as a whole, not renamed to "x", and "B" comes
// before "a" because upper-case letters have the smaller code units.
TEST(FontSettingPageStateTest, FamiliesLoseTheirAtNamesAndSortByCodeUnits)
{
    FontSettingPageState state;
    state.families = {"left from before"};
    state.loadFontList({"b", "@x", "B", "a", "A"});
    EXPECT_EQ(state.families, (QStringList{"A", "B", "a", "b"}));
}

// The size index is the size less 8, so 72 gives 64 and a missing size, read as 0, gives -8. A
// scroll offset is (index - 2) * 40, which puts two rows above the choice: index 64 gives 2480 and
// index 0 gives -80. An unmatched family has index -1 and scroll 0.
TEST(FontSettingPageStateTest, TheSavedFontIsChosenAndOkSavesWhatTheChoicesHold)
{
    const struct {
        const char* settings;
        int family;
        int sizeIndex;
        int sampleSize;
        int familyScroll;
        int sizeScroll;
        SavedFont saved;
    } cases[] = {
        {"font.name=DejaVu Sans\nfont.size=8\nfont.bold=1\nfont.compareView=1\n", 2, 0, 8, 0, -80,
         {"DejaVu Sans", true, 8, true}},
        {"font.name=Zeta\nfont.size=72\n", 4, 64, 72, 80, 2480, {"Zeta", false, 72, false}},
        // Beyond the last row: nothing is chosen, yet OK keeps the size.
        {"font.name=Zeta\nfont.size=80\n", 4, 72, 80, 80, 2800, {"Zeta", false, 80, false}},
        // Neither file holds a size.
        {"font.name=Alpha\n", 0, -8, 10, -80, -400, {"Alpha", false, 14, false}},
        // Family names are compared exactly.
        {"font.name=dejavu sans\nfont.size=12\n", -1, 4, 12, 0, 80, {"", false, 12, false}},
    };
    OpenSessions sessions; // no tab is open
    for (const auto& c : cases) {
        // A new directory and Config for each case keep one case's saved font out of the next.
        TempDir dir;
        CapturedLog log;
        Config config(log.log());
        const QString user = dir.write("varnel.ini", "");
        config.init(dir.write("fix.ini", "[generic]\nProductVersion=1\n"), user, dir.file("release.json"));
        // Written after the start: the page reads the files again.
        dir.write("varnel.ini", QByteArray("[terminalView]\n") + c.settings);

        FontSettingPageState state;
        // The names go in unsorted, and the expected indexes count in the sorted list: Alpha 0,
        // Beta 1, DejaVu Sans 2, Gamma 3, Zeta 4. The list must be loaded before the settings,
        // whose font name is looked up in it.
        state.loadFontList({"Zeta", "Gamma", "DejaVu Sans", "Beta", "Alpha"});
        state.loadConfig(config);
        EXPECT_EQ(state.familyIndex, c.family) << c.settings;
        EXPECT_EQ(state.sizeIndex, c.sizeIndex) << c.settings;
        EXPECT_EQ(state.getSampleFontSize(), c.sampleSize) << c.settings;
        EXPECT_EQ(state.familyScroll, c.familyScroll) << c.settings;
        EXPECT_EQ(state.sizeScroll, c.sizeScroll) << c.settings;
        // OK writes what the indexes stand for, so an unmatched family replaces the saved name
        // with an empty one.
        state.onPressedOk(config, *sessions.mgr);
        EXPECT_EQ(savedIn(config), c.saved) << c.settings;
    }
}

class FontSettingPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The name with "@" is dropped, which leaves four rows: Alpha, Beta, DejaVu Sans, DejaVu
        // Sans Mono. The list is set before a page is opened, since the page asks for it then.
        platform.fontList->list = {"DejaVu Sans Mono", "@DejaVu Sans", "Beta", "DejaVu Sans", "Alpha"};
    }

    // Starts the dialog's task without waiting for its end, which comes only when the dialog
    // closes. The returned page has no fonts yet; a caller waits for a style index of 0 before it
    // uses the rows.
    FontSettingPage* open()
    {
        spawnGuarded(FontSettingPage::show(window.get(), {sessions.config, *platform.fontList, *sessions.mgr}));
        return static_cast<FontSettingPage*>(UiProbe::find(UiProbe::topDialog(window.get()), "fontSettingPage"));
    }
    FontChoiceList* list(const char* name) { return UiProbe::find<FontChoiceList>(UiProbe::topDialog(window.get()), name); }
    // Clicks a row of a list as a user does, scrolling it into view first.
    void choose(const char* name, int row)
    {
        FontChoiceList* choices = list(name);
        choices->scrollTo(choices->model()->index(row, 0));
        // The row's rectangle is taken after scrolling, which moves it, and its centre is mapped
        // from the list to the window that receives the click.
        UiProbe::clickAt(window.get(), choices->mapTo(window.get(), choices->rowRect(row).center()));
    }
    QFont sampleFont() { return UiProbe::find<QLabel>(UiProbe::topDialog(window.get()), "fontSample")->font(); }

    // Two open sessions whose compare areas differ from the compare defaults.
    void openTwoSessions()
    {
        for (const char* name : {"R1", "R2"}) {
            sessions.open(OpenSessions::local(name));
            // The session just opened is the last one, so its index is the count less one.
            TerminalViewController& compare = sessions.mgr->at(sessions.mgr->count() - 1).compareTerminalViewController();
            compare.setLineNumberVisible(false);
            compare.setFontFamily("Old Mono");
            compare.setFontSize(30);
        }
    }

    OpenSessions sessions{"[terminalView]\r\nfont.name=DejaVu Sans\r\nfont.size=12\r\nfont.bold=0\r\nfont.compareView=0\r\n"};
    FakePlatform platform;
};

// Two rounds, since the box decides what the compare area gets: ticked, the chosen font without
// line numbers; cleared, the default font with line numbers.
TEST_F(FontSettingPageTest, OkSavesTheChoiceAndGivesItToEverySessionsTerminalAndCompareArea)
{
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "box ticked" : "box cleared");
        openTwoSessions();
        // QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies are
        // attached after openTwoSessions, whose own font changes would otherwise be counted.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int index = 0; index < sessions.mgr->count(); ++index) {
            Connection& connection = sessions.mgr->at(index);
            spies.push_back(std::make_unique<QSignalSpy>(&connection.terminalViewController(), &TerminalViewController::changed));
            spies.push_back(std::make_unique<QSignalSpy>(&connection.compareTerminalViewController(),
                                                      &TerminalViewController::changed));
        }
        FontSettingPage* page = open();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->state().families.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return page->state().styleIndex == 0; }));
        EXPECT_EQ(list("fontFamilyList")->model()->rowCount(), 4);
        EXPECT_EQ(list("fontFamilyList")->chosen(), 2); // "DejaVu Sans" after "Alpha" and "Beta"
        // Size 12 is in row 12 - 8 = 4, and the list is scrolled to (4 - 2) * 40 = 80.
        EXPECT_EQ(list("fontSizeList")->chosen(), 4);
        EXPECT_EQ(list("fontSizeList")->verticalScrollBar()->value(), 80);
        EXPECT_EQ(sampleFont().family(), "DejaVu Sans");
        EXPECT_EQ(sampleFont().pixelSize(), 12);

        choose("fontFamilyList", 3);
        EXPECT_EQ(page->state().getSelectedFontFamily(), "DejaVu Sans Mono");
        FontChoiceList* families = list("fontFamilyList");
        // Two pixels inside the row's corner the background shows, which tells a chosen row from
        // the others.
        EXPECT_EQ(UiProbe::pixel(families, families->rowRect(3).topLeft() + QPoint(2, 2)),
                  WidgetSpec::listSelectionBackcolor());
        EXPECT_EQ(UiProbe::pixel(families, families->rowRect(0).topLeft() + QPoint(2, 2)), QColor(Qt::white));
        EXPECT_EQ(sampleFont().family(), "DejaVu Sans Mono");
        choose("fontStyleList", 1);
        EXPECT_EQ(sampleFont().weight(), QFont::Bold);
        choose("fontSizeList", 18 - 8);
        EXPECT_EQ(sampleFont().pixelSize(), 18);
        if (ticked) {
            auto* box = UiProbe::find<TextCheckBox>(UiProbe::topDialog(window.get()), "fontCompareBox");
            // The click lands on the caption, which must tick the box too.
            UiProbe::clickAt(window.get(), box->mapTo(window.get(), box->caption()->geometry().center()));
            EXPECT_TRUE(page->state().compareView);
        }
        ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "OK"));
        ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));

        EXPECT_EQ(savedIn(sessions.config), (SavedFont{"DejaVu Sans Mono", true, 18, ticked}));
        const ViewFont chosen{"DejaVu Sans Mono", 700, 18};
        // With the box cleared, OK resets the compare area to these values; it does not leave "Old
        // Mono" at 30.
        const ViewFont compareDefaults{"", 400, 14};
        for (int index = 0; index < sessions.mgr->count(); ++index) {
            Connection& connection = sessions.mgr->at(index);
            EXPECT_EQ(ViewFont::of(connection.terminalViewController()), chosen) << index;
            EXPECT_EQ(ViewFont::of(connection.compareTerminalViewController()), ticked ? chosen : compareDefaults)
                << index;
            EXPECT_EQ(connection.compareTerminalViewController().lineNumberVisible(), !ticked) << index;
        }
        // Family, weight and size change together, yet each view may announce just one change.
        for (const auto& spy : spies)
            EXPECT_EQ(spy->count(), 1);

        // Removing index 0 moves the later tabs down, so the loop ends with none. With the
        // settings put back as well, the second round starts like the first.
        while (sessions.mgr->count() > 0)
            sessions.mgr->remove(0);
        sessions.dir.write("varnel.ini", "[terminalView]\r\nfont.name=DejaVu Sans\r\nfont.size=12\r\nfont.bold=0\r\n"
                                         "font.compareView=0\r\n");
    }
}

TEST_F(FontSettingPageTest, CancelAndTheCloseButtonLeaveTheSettingsAndTheSessionsAlone)
{
    openTwoSessions();
    // Comparing raw bytes also catches a file rewritten with equal values in another layout.
    const QByteArray before = TempDir::read(sessions.dir.file("varnel.ini"));
    const ViewFont terminal = ViewFont::of(sessions.mgr->at(0).terminalViewController());
    for (const char* close : {"Cancel", "Esc"}) {
        FontSettingPage* page = open();
        ASSERT_TRUE(waitUntil([&] { return page->state().styleIndex == 0; }));
        choose("fontStyleList", 1);
        if (QByteArray(close) == "Esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), close));
        ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; })) << close;
        EXPECT_EQ(TempDir::read(sessions.dir.file("varnel.ini")), before) << close;
        EXPECT_EQ(ViewFont::of(sessions.mgr->at(0).terminalViewController()), terminal) << close;
        // These are the values from openTwoSessions, so neither way of closing touched the compare
        // area.
        const ViewFont compare{"Old Mono", 400, 30};
        EXPECT_EQ(ViewFont::of(sessions.mgr->at(1).compareTerminalViewController()), compare) << close;
    }
}

TEST_F(FontSettingPageTest, AFontListThatFailsLeavesEverythingUnchosenAndOkSavesTheDefaults)
{
    platform.fontList->fail = true;
    FontSettingPage* page = open();
    // Waits until the list has been asked for; the events processed next let the failure reach the
    // page.
    ASSERT_TRUE(waitUntil([&] { return platform.fontList->asked == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->state().families.isEmpty());
    EXPECT_EQ(page->state().familyIndex, -1);
    EXPECT_EQ(page->state().styleIndex, -1);
    // The saved size 12 would give row 4. It is not taken up, because nothing is chosen without a
    // font list.
    EXPECT_EQ(page->state().sizeIndex, -1);
    EXPECT_EQ(list("fontStyleList")->chosen(), -1);
    EXPECT_EQ(list("fontSizeList")->chosen(), -1);
    EXPECT_EQ(sampleFont().pixelSize(), 10);
    EXPECT_FALSE(UiProbe::find<TextCheckBox>(UiProbe::topDialog(window.get()), "fontCompareBox")->value());

    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "OK"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
    // OK replaces the saved "DejaVu Sans" at 12: the name becomes empty and the size reads back as
    // 14.
    EXPECT_EQ(savedIn(sessions.config), (SavedFont{"", false, 14, false}));
    EXPECT_TRUE(TempDir::read(sessions.dir.file("varnel.ini")).contains("font.bold=0"));
}

} // namespace
