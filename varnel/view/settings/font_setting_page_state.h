#pragma once

#include <QString>
#include <QStringList>

class Config;
class ConnectionMgr;

// What the font page shows and has chosen: the installed families, a family, a style and a size
// (each an index, -1 for none) and whether the compare areas take the font too.
class FontSettingPageState {
public:
    static constexpr int kMinSize = 8;
    static constexpr int kMaxSize = 72;
    static constexpr int kSizeCount = kMaxSize - kMinSize + 1;
    static constexpr int kRowHeight = 40;
    static constexpr int kNormal = 400;
    static constexpr int kBold = 700;

    // The installed families without the "@" ones, in the order of their UTF-16 code units.
    void loadFontList(const QStringList& installed);
    // Reads the saved font from both settings files again and chooses it in the lists.
    void loadConfig(Config& config);
    void onCheckChanged(bool checked) { compareView = checked; }
    // Saves the choice and gives it to the terminal and compare views of every open session.
    void onPressedOk(Config& config, ConnectionMgr& connections) const;

    QString getSelectedFontFamily() const;
    int getSelectedFontWeight() const;
    // What OK saves: the chosen size, 14 when none.
    int getSelectedFontSize() const;
    // What the sample is drawn at: the chosen size, 10 when none.
    int getSampleFontSize() const;

    QStringList families;
    int familyIndex = -1;
    int styleIndex = -1; // 0 "Normal", 1 "Bold"
    // The size is index + 8. A saved size outside 8..72 keeps its index, so OK saves it unchanged.
    int sizeIndex = -1;
    bool compareView = false;
    // Where the family and size lists are scrolled to, in pixels; the lists clamp them.
    int familyScroll = 0;
    int sizeScroll = 0;
};
