/*
 * Turns the saved terminal font into list indexes for the font page, and turns the chosen indexes
 * back into a family, weight and size that are saved and given to the open connections. The family
 * list has to be loaded before the config, because the saved name is looked up in it. With no
 * choice made, the getters fall back to an empty family, normal weight and a fixed size.
 */
#include "varnel/view/settings/font_setting_page_state.h"

#include <algorithm>

#include "varnel/mgr/connection_mgr.h"
#include "varnel/util/config.h"

namespace {

constexpr int kDefaultSize = 14;
constexpr int kSampleSizeWithoutChoice = 10;
// The chosen family is scrolled to the third row from the top.
constexpr int kRowsAboveChosenFamily = 2;
constexpr int kRowsAboveSavedSize = 2;

void setFont(TerminalViewController& controller, const QString& family, int weight, int size)
{
    controller.setFontFamily(family);
    controller.setFontWeight(weight);
    controller.setFontSize(size);
}

} // namespace

void FontSettingPageState::loadFontList(const QStringList& installed)
{
    families.clear();
    for (const QString& name : installed) {
        if (!name.startsWith('@'))
            families.append(name);
    }
    // QString's own order compares code units, so "B" comes before "a" whatever the locale says.
    std::sort(families.begin(), families.end());
}

void FontSettingPageState::loadConfig(Config& config)
{
    config.reload();
    const QString name = config.getTerminalFontName();
    const int size = config.getTerminalFontSize();
    // A saved family that is not in the list leaves the index and the scroll position as they
    // were.
    if (const qsizetype index = families.indexOf(name); index >= 0) {
        familyIndex = static_cast<int>(index);
        // Index 10 scrolls to (10 - 2) * 40 = 320 pixels; index 0 gives -80, which is left to the
        // list to clamp.
        familyScroll = (familyIndex - kRowsAboveChosenFamily) * kRowHeight;
    }
    styleIndex = config.isTerminalFontBold() ? 1 : 0;
    // A saved size of 14 becomes index 6 and scrolls to (6 - 2) * 40 = 160.
    sizeIndex = size - kMinSize;
    sizeScroll = (sizeIndex - kRowsAboveSavedSize) * kRowHeight;
    compareView = config.isEnableCompareViewFont();
}

QString FontSettingPageState::getSelectedFontFamily() const
{
    return familyIndex >= 0 && familyIndex < families.size() ? families.at(familyIndex) : QString();
}

int FontSettingPageState::getSelectedFontWeight() const
{
    return styleIndex == 1 ? kBold : kNormal;
}

int FontSettingPageState::getSelectedFontSize() const
{
    return sizeIndex < 0 ? kDefaultSize : sizeIndex + kMinSize;
}

int FontSettingPageState::getSampleFontSize() const
{
    return sizeIndex < 0 ? kSampleSizeWithoutChoice : sizeIndex + kMinSize;
}

void FontSettingPageState::onPressedOk(Config& config, ConnectionMgr& connections) const
{
    const QString family = getSelectedFontFamily();
    const int weight = getSelectedFontWeight();
    const int size = getSelectedFontSize();
    config.setTerminalFontName(family);
    // The config takes the weight as a 0 or 1 flag, while the controllers take 400 or 700.
    config.setTerminalFontWeight(styleIndex == 1 ? 1 : 0);
    config.setTerminalFontSize(size);
    config.setEnableCompareViewFont(compareView);
    for (int index = 0; index < connections.count(); ++index) {
        Connection& connection = connections.at(index);
        TerminalViewController& terminal = connection.terminalViewController();
        setFont(terminal, family, weight, size);
        // Told after all three values are set, so a listener that reads them finds the new font
        // complete.
        terminal.notifyListeners();
        TerminalViewController& compare = connection.compareTerminalViewController();
        if (compareView) {
            setFont(compare, family, weight, size);
        } else {
            // The compare view's own defaults.
            compare.setLineNumberVisible(true);
            setFont(compare, QString(), kNormal, kDefaultSize);
        }
        compare.notifyListeners();
    }
}
