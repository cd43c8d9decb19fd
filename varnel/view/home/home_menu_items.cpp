/*
 * Builds the title and the item list of one menu from a snapshot of the application's state.
 * buildItems picks the function for the menu, which puts its list together afresh from item,
 * withKeys and separators; nothing is kept between calls. The snapshot decides labels, icons and
 * enabled flags, while the order and the ids stay fixed, so both forms of a toggle such as Log In
 * and Log Out carry the same id.
 */
#include "varnel/view/home/home_menu_items.h"

#include "varnel/util/window_shortcut.h"

namespace {

// Both strings are read as Latin-1, so a label with characters outside that set would come out
// garbled.
HomeMenuItem item(int id, const char* text, const char* icon, bool enabled = true)
{
    return {.icon = QString::fromLatin1(icon), .text = QString::fromLatin1(text), .enabled = enabled, .id = id};
}

// Works on its own copy of the entry, so it can wrap a fresh item() directly. The keys come from
// windowKeysOf, which also labels the context menu of HomeTabPage.
HomeMenuItem withKeys(HomeMenuItem entry, WindowCommand command)
{
    entry.shortcut = windowKeysOf(command);
    return entry;
}

// Turning the log off needs a selected session whose log is on. With the log flag on but no
// session selected, item 12 falls back to a disabled "Turn On Session Log".
QList<HomeMenuItem> fileItems(const MenuSnapshot& s)
{
    return {
        item(11, "Automatic Execution Log", "file_automatic_execution_log"),
        s.sessionSelected && s.sessionLogOn ? item(12, "Turn Off Session Log", "file_turn_off")
                                            : item(12, "Turn On Session Log", "file_turn_on", s.sessionSelected),
        item(13, "View Session Log", "file_view_log_file", s.sessionSelected && s.sessionLogHasPath),
        HomeMenuItem::separator(),
        s.loggedIn ? item(14, "Log Out", "file_logout") : item(14, "Log In", "file_login"),
        item(15, "Exit", "file_exit"),
    };
}

QList<HomeMenuItem> editItems(const MenuSnapshot& s)
{
    return {
        withKeys(item(21, "Copy", "copy", s.sessionSelected), WindowCommand::copy),
        withKeys(item(22, "Paste    ", "paste", s.sessionSelected), WindowCommand::paste),
        withKeys(item(23, "Find", "find", s.sessionSelected), WindowCommand::find),
        item(24, "Font", "edit_font"),
    };
}

QList<HomeMenuItem> connectItems(const MenuSnapshot& s)
{
    // Built ahead of the list because item() takes no tooltip. The tooltip repeats the label
    // without its trailing blanks.
    HomeMenuItem manager = withKeys(item(34, "Manage Favorite Connections    ", "connections"),
                                    WindowCommand::connectionManager);
    manager.tooltip = QStringLiteral("Manage Favorite Connections");
    // Without a selected session the live flag counts for nothing, and item 35 shows as a disabled
    // "Reconnect".
    const bool live = s.sessionSelected && s.sessionLive;
    return {
        withKeys(item(31, "New Connection", "connect"), WindowCommand::newConnection),
        item(32, "Edit Connection", "edit_connections", s.sessionSelected),
        item(33, "Duplicate Connection", "connect_duplicate_connection", s.sessionSelected),
        manager,
        HomeMenuItem::separator(),
        live ? item(35, "Disconnect", "disconnect", true) : item(35, "Reconnect", "reconnect", s.sessionSelected),
        item(36, "Save as Favorite Connection", "connect_save as_favorite_conncetions", s.sessionSelected),
    };
}

// Only item 45 can be used while logged out.
QList<HomeMenuItem> networkSettingItems(const MenuSnapshot& s)
{
    return {
        item(41, "Login Template Manager", "network_setting_login_template_manager", s.loggedIn),
        item(42, "Jumpbox Manager", "network_setting_jumpbox_manager", s.loggedIn),
        item(43, "Private Key Manager", "network_setting_private_key_manager", s.loggedIn),
        item(44, "Full Command Definition", "network_setting_full_command_definition", s.loggedIn),
        item(45, "Define CLI Prompt Character", "network_setting_define_cli_prompt_character"),
    };
}

QList<HomeMenuItem> viewItems(const MenuSnapshot& s)
{
    // Id 51 stands for both labels, so the id alone does not tell whether the bar was shown or
    // hidden.
    return {item(51, s.batchBarShown ? "Hide Batch Command Bar" : "Show Batch Command Bar", "")};
}

QList<HomeMenuItem> helpItems()
{
    return {item(61, "Help", "help"), item(62, "About...", "about")};
}

} // namespace

QString menuTitle(HomeMenuId menu)
{
    switch (menu) {
    case HomeMenuId::file:
        return QStringLiteral("File");
    case HomeMenuId::edit:
        return QStringLiteral("Edit");
    case HomeMenuId::connect:
        return QStringLiteral("Connect");
    case HomeMenuId::networkSetting:
        return QStringLiteral("Network Setting");
    case HomeMenuId::view:
        return QStringLiteral("View");
    case HomeMenuId::help:
        return QStringLiteral("Help");
    }
    // Reached only by a value outside the enumerators, for example 7 cast to HomeMenuId.
    return {};
}

QList<HomeMenuItem> buildItems(HomeMenuId menu, const MenuSnapshot& snapshot)
{
    switch (menu) {
    case HomeMenuId::file:
        return fileItems(snapshot);
    case HomeMenuId::edit:
        return editItems(snapshot);
    case HomeMenuId::connect:
        return connectItems(snapshot);
    case HomeMenuId::networkSetting:
        return networkSettingItems(snapshot);
    case HomeMenuId::view:
        return viewItems(snapshot);
    case HomeMenuId::help:
        return helpItems();
    }
    return {};
}
