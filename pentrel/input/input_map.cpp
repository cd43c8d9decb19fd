/*
 * Turns Qt key codes into TerminalKey values through one hash table. buildMap() fills it from a
 * literal list and then adds letters, digits and function keys by arithmetic; inputMap() builds it
 * on the first call and only reads it afterwards. Modifiers take no part in the lookup:
 * InputBehaviorDefault reads them from the event and passes them on beside the key. For a code
 * without an entry, that caller falls back on the text the event carries.
 */
#include "pentrel/input/input_map.h"

#include <QHash>

namespace {

using K = TerminalKey;

QHash<int, TerminalKey> buildMap()
{
    // Several Qt codes may share one value, but a code can have only one entry, since the hash
    // holds one value per key. Backtab can give tab without losing anything because Shift travels
    // separately: Shift+Tab becomes tab with shift set, which is what the key table's "Tab
    // +Shift+Ansi" line asks for.
    QHash<int, TerminalKey> map = {
        {Qt::Key_Hyper_L, K::hyper},
        {Qt::Key_Super_L, K::superKey},
        {Qt::Key_Suspend, K::suspend},
        {Qt::Key_Sleep, K::sleep},
        {Qt::Key_WakeUp, K::wakeUp},
        {Qt::Key_Return, K::enter},
        {Qt::Key_Enter, K::enter},
        {Qt::Key_Escape, K::escape},
        {Qt::Key_Backspace, K::backspace},
        {Qt::Key_Tab, K::tab},
        {Qt::Key_Backtab, K::tab},
        {Qt::Key_Space, K::space},
        {Qt::Key_Minus, K::minus},
        {Qt::Key_Equal, K::equal},
        {Qt::Key_BracketLeft, K::bracketLeft},
        {Qt::Key_BracketRight, K::bracketRight},
        {Qt::Key_Backslash, K::backslash},
        {Qt::Key_Semicolon, K::semicolon},
        {Qt::Key_QuoteDbl, K::quote},
        {Qt::Key_QuoteLeft, K::backquote},
        {Qt::Key_Comma, K::comma},
        {Qt::Key_Period, K::period},
        {Qt::Key_Slash, K::slash},
        {Qt::Key_CapsLock, K::capsLock},
        {Qt::Key_Print, K::printScreen},
        {Qt::Key_ScrollLock, K::scrollLock},
        {Qt::Key_Pause, K::pause},
        {Qt::Key_Insert, K::insert},
        {Qt::Key_Home, K::home},
        {Qt::Key_PageUp, K::pageUp},
        {Qt::Key_Delete, K::deleteKey},
        {Qt::Key_End, K::end},
        {Qt::Key_PageDown, K::pageDown},
        {Qt::Key_Right, K::arrowRight},
        {Qt::Key_Left, K::arrowLeft},
        {Qt::Key_Down, K::arrowDown},
        {Qt::Key_Up, K::arrowUp},
        {Qt::Key_NumLock, K::numLock},
        {Qt::Key_Menu, K::contextMenu},
        {Qt::Key_PowerOff, K::power},
        {Qt::Key_Open, K::open},
        {Qt::Key_Help, K::help},
        {Qt::Key_Select, K::select},
        {Qt::Key_Undo, K::undo},
        {Qt::Key_Cut, K::cut},
        {Qt::Key_Copy, K::copy},
        {Qt::Key_Paste, K::paste},
        {Qt::Key_Find, K::find},
        {Qt::Key_VolumeMute, K::audioVolumeMute},
        {Qt::Key_VolumeUp, K::audioVolumeUp},
        {Qt::Key_VolumeDown, K::audioVolumeDown},
        {Qt::Key_Kana_Lock, K::kanaMode},
        {Qt::Key_yen, K::intlYen},
        {Qt::Key_Henkan, K::convert},
        {Qt::Key_Muhenkan, K::nonConvert},
        {Qt::Key_Hangul, K::lang1},
        {Qt::Key_Hangul_Hanja, K::lang2},
        {Qt::Key_Katakana, K::lang3},
        {Qt::Key_Hiragana, K::lang4},
        {Qt::Key_Zenkaku_Hankaku, K::lang5},
        {Qt::Key_Info, K::info},
        {Qt::Key_Subtitle, K::closedCaptionToggle},
        {Qt::Key_MonBrightnessUp, K::brightnessUp},
        {Qt::Key_MonBrightnessDown, K::brightnessDown},
        {Qt::Key_MediaLast, K::mediaLast},
        {Qt::Key_Phone, K::launchPhone},
        {Qt::Key_Exit, K::exit},
        {Qt::Key_ChannelUp, K::channelUp},
        {Qt::Key_ChannelDown, K::channelDown},
        {Qt::Key_MediaPlay, K::mediaPlay},
        {Qt::Key_MediaPause, K::mediaPause},
        {Qt::Key_MediaRecord, K::mediaRecord},
        {Qt::Key_AudioForward, K::mediaFastForward},
        {Qt::Key_AudioRewind, K::mediaRewind},
        {Qt::Key_MediaNext, K::mediaTrackNext},
        {Qt::Key_MediaPrevious, K::mediaTrackPrevious},
        {Qt::Key_MediaStop, K::mediaStop},
        {Qt::Key_Eject, K::eject},
        {Qt::Key_MediaTogglePlayPause, K::mediaPlayPause},
        {Qt::Key_BassBoost, K::bassBoost},
        {Qt::Key_Word, K::launchWordProcessor},
        {Qt::Key_LaunchMail, K::launchMail},
        {Qt::Key_Calendar, K::launchCalendar},
        {Qt::Key_WWW, K::launchInternetBrowser},
        {Qt::Key_LogOff, K::logOff},
        {Qt::Key_Documents, K::launchDocuments},
        {Qt::Key_Spell, K::spellCheck},
        {Qt::Key_ScreenSaver, K::launchScreenSaver},
        {Qt::Key_New, K::newKey},
        {Qt::Key_Close, K::close},
        {Qt::Key_Save, K::save},
        {Qt::Key_Printer, K::print},
        {Qt::Key_Search, K::browserSearch},
        {Qt::Key_HomePage, K::browserHome},
        {Qt::Key_Back, K::browserBack},
        {Qt::Key_Forward, K::browserForward},
        {Qt::Key_Stop, K::browserStop},
        {Qt::Key_Refresh, K::browserRefresh},
        {Qt::Key_Favorites, K::browserFavorites},
        {Qt::Key_ZoomIn, K::zoomIn},
        {Qt::Key_ZoomOut, K::zoomOut},
        {Qt::Key_Zoom, K::zoomToggle},
        {Qt::Key_Redo, K::redo},
        {Qt::Key_Reply, K::mailReply},
        {Qt::Key_MailForward, K::mailForward},
        {Qt::Key_Send, K::mailSend},
        // Qt does not tell the left and right modifier keys apart.
        {Qt::Key_Shift, K::shift},
        {Qt::Key_Meta, K::meta},
        {Qt::Key_Alt, K::alt},
        {Qt::Key_Control, K::control},
    };
    // Qt's letter codes are consecutive, and the cast needs the 26 values from keyA on to be
    // consecutive and in the same order: i = 2 pairs Qt::Key_C with keyA + 2. Reordering the enum
    // would pair wrong keys without a compile error.
    for (int i = 0; i < 26; ++i)
        map.insert(Qt::Key_A + i, static_cast<K>(static_cast<int>(K::keyA) + i));
    // Zero is entered by itself because the loop below counts from digit1, so digit0 may stand
    // anywhere in the enum.
    map.insert(Qt::Key_0, K::digit0);
    // i = 1 gives digit1 + 0 and i = 9 gives digit1 + 8, so these nine values must stay in order
    // too.
    for (int i = 1; i <= 9; ++i)
        map.insert(Qt::Key_0 + i, static_cast<K>(static_cast<int>(K::digit1) + i - 1));
    // Covers F1 to F24, with i = 11 pairing F12 with f1 + 11. Higher function keys get no entry
    // and so give nothing.
    for (int i = 0; i < 24; ++i)
        map.insert(Qt::Key_F1 + i, static_cast<K>(static_cast<int>(K::f1) + i));
    return map;
}

} // namespace

std::optional<TerminalKey> inputMap(int qtKey)
{
    // Initialised once even when threads race for the first call. Being const, the map is searched
    // without detaching.
    static const QHash<int, TerminalKey> map = buildMap();
    auto it = map.find(qtKey);
    // A missing entry is an ordinary case: Shift+1 on a US keyboard arrives as Qt::Key_Exclam,
    // which is not listed, and its "!" is sent as text.
    if (it == map.end())
        return std::nullopt;
    return *it;
}
