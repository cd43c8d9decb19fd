/*
 * Fills a menu with two groups of baselines, each under a bold heading, and reports a pick by its
 * index within its group. The menu owns the entries, so clearing or destroying it also removes
 * their row widgets. Nothing here keeps state: the callbacks in Options are copied into the
 * entries, and the caller clears the menu before filling it again.
 */
#include "varnel/view/compare/baseline_menu_entries.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QWidgetAction>

#include "varnel/util/time_helper.h"
#include "varnel/view/compare/compare_item.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/tag_chips.h"

namespace {

constexpr int kHeadingPixels = 14;
constexpr int kEntryPixels = 13;
constexpr int kIndent = 10;
constexpr int kTagGap = 5;

void addHeading(QMenu& menu, const QString& text)
{
    QAction* heading = menu.addAction(text);
    // Starts from the action's own font, so that family and style stay and just weight and size
    // change.
    QFont font = heading->font();
    font.setBold(true);
    font.setPixelSize(kHeadingPixels);
    heading->setFont(font);
    heading->setObjectName(QStringLiteral("heading"));
}

// An entry's row: its time, and the tags of a server baseline.
QWidgetAction* addEntry(QMenu& menu, const QDateTime& time, bool selected, QWidget* tags, std::function<void()> onTap)
{
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("baselineEntry"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(kIndent, 4, kIndent, 4);
    line->setSpacing(kTagGap);
    line->addWidget(new CVLabel(TimeHelper::ymdhms12(time), TextStyle::of(kEntryPixels)));
    if (tags)
        line->addWidget(tags);
    line->addStretch(1);
    // Qt paints the palette's Window colour of a child widget when auto-fill is on; without this
    // the colour set below would not show.
    row->setAutoFillBackground(selected);
    if (selected) {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(BaselineMenuEntries::kSelectedBackground));
        row->setPalette(palette);
    }
    // The action is a child of the menu and takes ownership of the row through setDefaultWidget().
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(row);
    action->setText(TimeHelper::ymdhms12(time));
    // With the menu as context object, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, &menu, std::move(onTap));
    menu.addAction(action);
    return action;
}

} // namespace

namespace BaselineMenuEntries {

// An empty group gets no heading, and two empty lists leave the menu unchanged.
void fill(QMenu& menu, const QList<BaselineCmd>& server, const QList<LocalCmd>& local, const Options& options)
{
    // isSelected may be left empty; then no entry is highlighted.
    const auto selected = [&](bool inServer, int index) { return options.isSelected && options.isSelected(inServer, index); };
    if (!server.isEmpty()) {
        addHeading(menu, QStringLiteral("In Server"));
        for (int i = 0; i < server.size(); ++i) {
            auto* tags = new MultiTag(TagChips::infos(server.at(i).tags), options.onDeleteTag);
            // The callback and the index are captured by value, because Options may be a temporary
            // that is gone when the entry is picked, as in CompareDialog::fillSideMenu().
            addEntry(menu, server.at(i).executeTime, selected(true, i), tags, [i, on = options.onServer] { on(i); });
        }
    }
    if (!server.isEmpty() && !local.isEmpty())
        menu.addSeparator();
    if (!local.isEmpty()) {
        addHeading(menu, QStringLiteral("In Local"));
        for (int i = 0; i < local.size(); ++i)
            addEntry(menu, CompareItems::timeOf(local.at(i)), selected(false, i), nullptr,
                     [i, on = options.onLocal] { on(i); });
    }
}

} // namespace BaselineMenuEntries
