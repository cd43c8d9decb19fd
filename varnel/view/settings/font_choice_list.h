#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QListView>
#include <QStringList>

class QStringListModel;

// One single-choice list of the font page: white rows of 40 px with the kit's hover and selection
// colours, each text drawn in the font the owner gives for it. Only the rows in view are drawn.
class FontChoiceList : public QListView {
public:
    using RowFont = std::function<QFont(const QString& text)>;

    FontChoiceList(RowFont rowFont, bool alwaysShowBar, std::function<void(int row)> onChoose,
                   QWidget* parent = nullptr);

    void setRows(const QStringList& texts);
    // -1 chooses none, as does a row outside the list.
    void setChosen(int row);
    int chosen() const { return m_chosen; }
    // Scrolls so that this many pixels lie above the view, as far as the list allows; a list that
    // is not shown yet scrolls when it is.
    void scrollToPixel(int pixels);
    // Where a row is, in the list's own coordinates.
    QRect rowRect(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyScroll();

    QStringListModel* m_model;
    int m_chosen = -1;
    std::optional<int> m_pendingScroll;
};
