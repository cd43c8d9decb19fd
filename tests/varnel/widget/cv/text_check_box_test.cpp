/*
 * Clicks the parts of a check box row and checks what its callback reports, how the parts are
 * placed and how a search match is marked in the caption. Tables of cases drive the clicking and
 * the marking, with a fresh row built for each case, so no state passes from one case to the next.
 */
#include "varnel/widget/cv/text_check_box.h"

#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "tests/support/ui_probe.h"

namespace {

// QList's == of Qt 6.4 hands memcmp a null pointer when one list is empty but allocated.
template <typename T>
std::vector<T> vec(const QList<T>& list)
{
    // Vectors compare by element count and elements, so two empty lists are equal however they
    // were allocated.
    return std::vector<T>(list.begin(), list.end());
}

class TextCheckBoxTest : public UiTest {};

TEST_F(TextCheckBoxTest, ClickAnywhereOnTheRowToggles)
{
    enum class Target { box, caption, leading };
    struct Case {
        Target target;
        bool enabled;
        QList<bool> reported;
    };
    // The row starts ticked, so two clicks report false and then true. A disabled row reports
    // nothing and keeps its start value, which is why both kinds must end on true.
    const QList<Case> cases = {
        {Target::box, true, {false, true}},
        {Target::caption, true, {false, true}},
        {Target::leading, true, {false, true}},
        {Target::box, false, {}},
        {Target::caption, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("target %1 enabled %2").arg(int(c.target)).arg(c.enabled).toStdString());
        QList<bool> reported;
        auto* leading = new QLabel("icon");
        auto* row = new TextCheckBox("core-sw-1", true, [&reported](bool v) { reported.append(v); },
                                     {.leading = leading, .enabled = c.enabled}, window.get());
        row->show();
        QWidget* target = c.target == Target::box ? static_cast<QWidget*>(row->box())
                          : c.target == Target::caption ? static_cast<QWidget*>(row->caption())
                                                        : leading;
        // Without a position the click lands in the middle of the target, so each part of the row
        // is hit itself.
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(vec(reported), vec(c.reported));
        EXPECT_TRUE(row->value());
        EXPECT_EQ(row->box()->isChecked(), row->value());
        EXPECT_EQ(row->box()->isEnabled(), c.enabled);
        delete row;
    }
}

TEST_F(TextCheckBoxTest, LeadingControlSitsBetweenTheBoxAndTheCaption)
{
    auto* leading = new QLabel("icon");
    auto* row = new TextCheckBox("core-sw-1", false, {}, {.leading = leading}, window.get());
    row->show();
    // Runs the pending layout; before that the geometries are not final.
    QCoreApplication::processEvents();
    EXPECT_LT(row->box()->geometry().right(), leading->geometry().left());
    // QRect::right() is the last pixel inside the rectangle, hence the extra one: a control ending
    // at 40 and a caption starting at 44 leave 3 pixels between them.
    EXPECT_EQ(row->caption()->geometry().left() - leading->geometry().right() - 1, 3);
    EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(TextCheckBoxTest, TheMatchIsDrawnOnYellowWithTheCaptionEscaped)
{
    const QString mark = "<span style=\"background-color:yellow;color:black\">";
    // The search ignores case but the caption keeps its own letters: "WALL" marks "wall". Only the
    // first match is marked: "B>" marks the one in the opening tag and leaves the one in the
    // closing tag alone. The match is sought in the raw caption and the pieces are escaped
    // afterwards, so a ">" can be found although it is shown as an entity.
    const struct {
        const char* caption;
        const char* match;
        QString shown;
        // Without a match the caption stays plain text and needs no escaping; the format changes
        // together with the markup.
        Qt::TextFormat format;
    } cases[] = {
        {"Firewall", "", "Firewall", Qt::PlainText},
        {"Firewall", "xyz", "Firewall", Qt::PlainText},
        {"Firewall", "WALL", "<span style=\"white-space:pre\">Fire" + mark + "wall</span></span>", Qt::RichText},
        {"<b>lab</b> & co", "B>", "<span style=\"white-space:pre\">&lt;" + mark + "b&gt;</span>lab&lt;/b&gt; &amp; co</span>",
         Qt::RichText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.match);
        TextCheckBox row(c.caption, false, {}, {.match = c.match});
        EXPECT_EQ(row.caption()->text(), c.shown);
        EXPECT_EQ(row.caption()->textFormat(), c.format);
    }
}

} // namespace
