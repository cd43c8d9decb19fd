/*
 * Checks the menu entries that buildItems derives from a MenuSnapshot, without creating a menu
 * widget. The first test flattens a menu into one string, so that ids, labels, order, separators
 * and enabled states are compared in one go over several snapshots. The second covers what that
 * string leaves out: shortcuts, tooltips, icons and the menu titles.
 */
#include "varnel/view/home/home_menu_items.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "varnel/widget/cv/cv_icons.h"

namespace {

// One menu as "id label +" (enabled) or "id label -" (disabled), separators as "|"; labels in
// quotes, so that trailing blanks show.
QString shown(HomeMenuId menu, const MenuSnapshot& snapshot)
{
    QStringList entries;
    for (const HomeMenuItem& item : buildItems(menu, snapshot)) {
        if (item.isSeparator) {
            // A separator must be neutral: id 0 belongs to no command, and it carries no text and
            // is not disabled.
            EXPECT_EQ(item.id, 0);
            EXPECT_TRUE(item.enabled);
            EXPECT_TRUE(item.text.isEmpty());
            entries.append("|");
            continue;
        }
        entries.append(QString::number(item.id) + " \"" + item.text + "\" " + (item.enabled ? "+" : "-"));
    }
    // Joined into one string, a missing, extra or misplaced entry changes the result just as a
    // wrong label does.
    return entries.join("; ");
}

// The table expects this one to act as no selected tab, logged out, with the batch bar hidden.
const MenuSnapshot kNoSession{};
// A running session whose log was never turned on: with no path there is nothing to view, so id 13
// stays disabled while id 12 is enabled.
const MenuSnapshot kLive{.sessionSelected = true, .sessionLive = true, .sessionLogOn = false,
                         .sessionLogHasPath = false, .loggedIn = true, .batchBarShown = false};
// The session is selected but no longer live, so the entries that need a tab stay enabled and id
// 35 reads "Reconnect" instead of "Disconnect".
const MenuSnapshot kDeadLogOn{.sessionSelected = true, .sessionLive = false, .sessionLogOn = true,
                              .sessionLogHasPath = true, .loggedIn = false, .batchBarShown = true};
// Turned on and off again: the log keeps its path.
const MenuSnapshot kLogOffWithPath{.sessionSelected = true, .sessionLive = true, .sessionLogOn = false,
                                   .sessionLogHasPath = true, .loggedIn = true, .batchBarShown = false};

} // namespace

// The labels switch on single flags: sessionLogOn turns id 12 to "Turn Off Session Log", loggedIn
// turns id 14 to "Log Out" and batchBarShown turns id 51 to "Hide Batch Command Bar". Id 13
// follows the log's path and not whether the log is running, which is why a log turned off again
// can still be viewed.
TEST(HomeMenuItemsTest, EveryMenuOverTheStatesItDependsOn)
{
    const struct {
        HomeMenuId menu;
        // A reference is enough because the snapshots are constants of this file and outlive the
        // table.
        const MenuSnapshot& snapshot;
        // Raw strings keep the quotes around labels readable, and two adjacent ones are joined by
        // the compiler into a single expected text.
        const char* items;
    } cases[] = {
        {HomeMenuId::file, kNoSession,
         R"(11 "Automatic Execution Log" +; 12 "Turn On Session Log" -; 13 "View Session Log" -; |; 14 "Log In" +; 15 "Exit" +)"},
        {HomeMenuId::file, kLive,
         R"(11 "Automatic Execution Log" +; 12 "Turn On Session Log" +; 13 "View Session Log" -; |; 14 "Log Out" +; 15 "Exit" +)"},
        {HomeMenuId::file, kDeadLogOn,
         R"(11 "Automatic Execution Log" +; 12 "Turn Off Session Log" +; 13 "View Session Log" +; |; 14 "Log In" +; 15 "Exit" +)"},
        {HomeMenuId::file, kLogOffWithPath,
         R"(11 "Automatic Execution Log" +; 12 "Turn On Session Log" +; 13 "View Session Log" +; |; 14 "Log Out" +; 15 "Exit" +)"},
        {HomeMenuId::edit, kNoSession, R"(21 "Copy" -; 22 "Paste    " -; 23 "Find" -; 24 "Font" +)"},
        {HomeMenuId::edit, kLive, R"(21 "Copy" +; 22 "Paste    " +; 23 "Find" +; 24 "Font" +)"},
        {HomeMenuId::connect, kNoSession,
         R"(31 "New Connection" +; 32 "Edit Connection" -; 33 "Duplicate Connection" -; )"
         R"(34 "Manage Favorite Connections    " +; |; 35 "Reconnect" -; 36 "Save as Favorite Connection" -)"},
        {HomeMenuId::connect, kLive,
         R"(31 "New Connection" +; 32 "Edit Connection" +; 33 "Duplicate Connection" +; )"
         R"(34 "Manage Favorite Connections    " +; |; 35 "Disconnect" +; 36 "Save as Favorite Connection" +)"},
        {HomeMenuId::connect, kDeadLogOn,
         R"(31 "New Connection" +; 32 "Edit Connection" +; 33 "Duplicate Connection" +; )"
         R"(34 "Manage Favorite Connections    " +; |; 35 "Reconnect" +; 36 "Save as Favorite Connection" +)"},
        {HomeMenuId::networkSetting, kNoSession,
         R"(41 "Login Template Manager" -; 42 "Jumpbox Manager" -; 43 "Private Key Manager" -; )"
         R"(44 "Full Command Definition" -; 45 "Define CLI Prompt Character" +)"},
        {HomeMenuId::networkSetting, kLive,
         R"(41 "Login Template Manager" +; 42 "Jumpbox Manager" +; 43 "Private Key Manager" +; )"
         R"(44 "Full Command Definition" +; 45 "Define CLI Prompt Character" +)"},
        {HomeMenuId::view, kNoSession, R"(51 "Show Batch Command Bar" +)"},
        {HomeMenuId::view, kDeadLogOn, R"(51 "Hide Batch Command Bar" +)"},
        {HomeMenuId::help, kNoSession, R"(61 "Help" +; 62 "About..." +)"},
    };
    // The menu's title is printed on failure because the rows carry no name of their own.
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.menu, c.snapshot), c.items) << menuTitle(c.menu).toStdString();
}

TEST(HomeMenuItemsTest, ShortcutLabelsIconsAndTheOneTooltip)
{
    // Findings are gathered over all six menus and compared as whole lists, so an entry that gains
    // a shortcut or tooltip by mistake fails as surely as one that loses it.
    QStringList labels;
    QStringList tooltips;
    QStringList noIcon;
    for (HomeMenuId menu : {HomeMenuId::file, HomeMenuId::edit, HomeMenuId::connect, HomeMenuId::networkSetting,
                            HomeMenuId::view, HomeMenuId::help}) {
        for (const HomeMenuItem& item : buildItems(menu, kLive)) {
            if (item.shortcut)
                labels.append(QString::number(item.id) + " " + item.shortcutText());
            if (!item.tooltip.isEmpty())
                tooltips.append(QString::number(item.id) + " " + item.tooltip);
            // Separators have no icon by nature and are left out; among real entries only id 51
            // may lack one.
            if (!item.isSeparator && item.icon.isEmpty())
                noIcon.append(QString::number(item.id));
            // A name that is set must also lead to an existing file, since a mistyped icon name
            // would otherwise go unnoticed here.
            if (!item.icon.isEmpty()) {
                EXPECT_TRUE(QFile::exists(CvIcons::path(item.icon))) << item.icon.toStdString();
            }
        }
    }
    // Ids 21 to 23 lie in the Edit menu, and 31 and 34 in Connect, so the order follows the menus
    // as the loop visits them.
    EXPECT_EQ(labels, QStringList({"21 Ctrl+Shift+C", "22 Ctrl+Shift+V", "23 Ctrl+Shift+F", "31 Ctrl+Shift+N",
                                   "34 Ctrl+Shift+M"}));
    EXPECT_EQ(tooltips, QStringList({"34 Manage Favorite Connections"}));
    EXPECT_EQ(noIcon, QStringList({"51"}));
    // The last entry of Connect is id 36. Its icon name is compared letter for letter, blank and
    // spelling included, because the file is found by it.
    EXPECT_EQ(buildItems(HomeMenuId::connect, kLive).last().icon, "connect_save as_favorite_conncetions");
    const QStringList titles = {menuTitle(HomeMenuId::file), menuTitle(HomeMenuId::edit),
                                menuTitle(HomeMenuId::connect), menuTitle(HomeMenuId::networkSetting),
                                menuTitle(HomeMenuId::view), menuTitle(HomeMenuId::help)};
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Connect", "Network Setting", "View", "Help"}));
}
