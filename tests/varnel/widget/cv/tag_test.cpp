/*
 * Puts single tags and strips of tags through simulated hovers, leaves and clicks, then checks
 * chip texts, close buttons, the floating list and the removal of tags. Both fixtures shorten the
 * kit's timers to a quarter; fixed waits are given unscaled and go through waitKitTime, while
 * outcomes without a fixed moment are polled with waitUntil. The floating list is reached through
 * static functions of MultiTag, so it is state shared between tests and is closed in TearDown.
 * Deletes run as coroutines that the test holds open and answers by id, which lets it choose when
 * and in which order they finish.
 */
#include "varnel/widget/cv/tag.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/multi_tag.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/one_shot.h"
#include "varnel/widget/cv/timings.h"

namespace {

// The description is empty by default, which the tooltip shows as "No Description". Creator and
// time are fixed so that the expected tooltips can be written out whole.
CVTagInfo tagInfo(const QString& id, const QString& name, bool manual = true)
{
    return {.id = id, .manual = manual, .name = name, .description = "", .creator = "admin", .createTime = "2024-03-07 9:05:03 PM"};
}

// Lets the kit's timers run for this long (scaled), and a little more.
void waitKitTime(int ms)
{
    // The 30 ms are added after the scaling, so the margin does not shrink with it: 400 ms at a
    // scale of 0.25 waits 130 ms. A kit timer of the same length that was started earlier is
    // therefore due before the sentinel.
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.start(Timings::scaled(std::chrono::milliseconds(ms)) + std::chrono::milliseconds(30));
    waitUntil([&] { return !sentinel.isActive(); });
}

class TagTest : public UiTest {
protected:
    UiProbe::TimingScale fast{0.25};
};

TEST_F(TagTest, NameCutToTheLengthAndEverythingInTheTooltip)
{
    EXPECT_EQ(Tag(tagInfo("1", "abcde"), 5).text(), "abcde");
    // The limit counts the characters kept from the name and the dots come on top: six characters
    // with a limit of 5 give five and "...", while exactly five stay whole.
    EXPECT_EQ(Tag(tagInfo("1", "abcdef"), 5).text(), "abcde...");
    CVTagInfo described = tagInfo("2", "golden", false);
    described.description = "Baseline after the upgrade";
    Tag tag(described, 15);
    EXPECT_EQ(NormalTooltip::of(&tag)->message(),
              "Tag: golden\nType: Automatic Tag\nDescription: Baseline after the upgrade\nCreator: admin\n"
              "Create Time: 2024-03-07 9:05:03 PM");
    EXPECT_EQ(Tag::tooltipOf(tagInfo("3", "mine")),
              "Tag: mine\nType: Manual Tag\nDescription: No Description\nCreator: admin\nCreate Time: 2024-03-07 9:05:03 PM");
    // An empty name gives the text no width, so the chip has to fall back on its minimum.
    EXPECT_GE(Tag(tagInfo("4", ""), 5).sizeHint().width(), TagChip::minimumChipWidth);
}

TEST_F(TagTest, CloseButtonOnlyOnARestingMouseOverADeletableManualTag)
{
    struct Case {
        bool manual;
        bool deletable;
        bool closeButton;
    };
    // The delete action and the manual flag are both needed for a button; the three other
    // combinations must stay without one.
    for (const Case& c : QList<Case>{{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}}) {
        SCOPED_TRACE(QString("manual %1 deletable %2").arg(c.manual).arg(c.deletable).toStdString());
        int deleted = 0;
        // Left empty, the function tells the tag that it cannot be deleted.
        std::function<void()> onDelete;
        if (c.deletable)
            onDelete = [&deleted] { ++deleted; };
        auto* tag = new Tag(tagInfo("1", "mine", c.manual), 15, onDelete, window.get());
        tag->show();
        UiProbe::hover(tag);
        // Entering the tag only starts the wait, so this has to be checked before waitKitTime.
        EXPECT_FALSE(tag->showsCloseButton());
        waitKitTime(Tag::closeAfterMs);
        // The cases without a button wait just as long, otherwise a button that came late would go
        // unnoticed.
        EXPECT_EQ(tag->showsCloseButton(), c.closeButton);
        if (c.closeButton) {
            EXPECT_TRUE(tag->closeButton()->isVisible());
            QTest::mouseClick(tag->closeButton(), Qt::LeftButton);
            EXPECT_EQ(deleted, 1);
            UiProbe::leave(tag);
            // No wait stands between the leave and this check: the button must go at once.
            EXPECT_FALSE(tag->showsCloseButton());
            EXPECT_FALSE(tag->closeButton()->isVisible());
        }
        // The window is shared by the rounds, so each one takes its tag away, and does so before
        // the counter that the callback refers to goes out of scope.
        delete tag;
    }
}

TEST_F(TagTest, LeavingBeforeTheWaitShowsNoCloseButton)
{
    auto* tag = new Tag(tagInfo("1", "mine"), 15, [] {}, window.get());
    tag->show();
    UiProbe::hover(tag);
    UiProbe::leave(tag);
    // The full time is waited although the mouse has left, to catch a timer that the leave did not
    // stop.
    waitKitTime(Tag::closeAfterMs);
    EXPECT_FALSE(tag->showsCloseButton());
}

class MultiTagTest : public UiTest {
protected:
    void TearDown() override
    {
        // A list left open would make floatingList() non-null in the next test, and openList would
        // return that old list at once.
        MultiTag::closeFloatingList();
        UiTest::TearDown();
    }

    // The window is the strip's parent and owns it. Events are processed before the strip is
    // returned so that the layout has run when a test reads geometry or hovers a chip.
    MultiTag* make(QList<CVTagInfo> tags, MultiTag::Delete onDelete = {}, QPoint at = {40, 40})
    {
        auto* strip = new MultiTag(std::move(tags), std::move(onDelete), window.get());
        strip->move(at);
        strip->show();
        QCoreApplication::processEvents();
        return strip;
    }

    static QStringList chipTexts(const QWidget* parent)
    {
        QStringList texts;
        // The "..." chip is a TagChip too, so its text is part of the result when the strip has
        // one.
        for (const TagChip* chip : parent->findChildren<TagChip*>())
            texts.append(chip->text());
        return texts;
    }

    // The "..." chip is hovered until the floating list opens.
    static QWidget* openList(MultiTag* strip)
    {
        // The list is placed relative to the pointer, and the position test computes its
        // expectation from this same point (5, 5).
        UiProbe::hover(strip->moreChip(), {5, 5});
        waitUntil([] { return MultiTag::floatingList() != nullptr; });
        // Null when the list did not open in time, so callers check it before use.
        return MultiTag::floatingList();
    }

    // A delete that answers when the test says.
    MultiTag::Delete heldDelete()
    {
        // The id is taken by value so that it lives in the coroutine's frame. Captures stay in the
        // lambda object instead, which is why nothing after the co_await uses them.
        return [this](QString id) -> QCoro::Task<bool> {
            asked.append(id);
            const OneShot<bool> answer;
            // The stored gate is a copy that shares its state with the awaited one: setting it in
            // answer() resumes this coroutine.
            answers.append({id, answer});
            const bool deleted = co_await answer;
            co_return deleted;
        };
    }

    UiProbe::TimingScale fast{0.25};
    QStringList asked;
    QList<std::pair<QString, OneShot<bool>>> answers;

    // Answers each request made for the id, so two clicks on one tag are both resumed by a single
    // call. An id that was not asked for changes nothing.
    void answer(const QString& id, bool deleted) const
    {
        for (const auto& [asking, gate] : answers) {
            if (asking == id)
                gate.set(deleted);
        }
    }
};

TEST_F(MultiTagTest, ShowsTheLastTagAndMoreForSeveral)
{
    EXPECT_TRUE(chipTexts(make({})).isEmpty());
    MultiTag* one = make({tagInfo("1", "gold")});
    EXPECT_EQ(chipTexts(one), QStringList{"gold"});
    // A single tag needs no "..." chip, so openList can be used only on strips with two tags or
    // more.
    EXPECT_EQ(one->moreChip(), nullptr);
    MultiTag* three = make({tagInfo("1", "first"), tagInfo("2", "second"), tagInfo("3", "abcdef-third")});
    // The strip shows its last tag cut to five characters, so "abcdef-third" becomes "abcde...".
    EXPECT_EQ(chipTexts(three), QStringList({"abcde...", "..."}));
}

TEST_F(MultiTagTest, FloatingListOpensBesideThePointerWithAllTagsInOrder)
{
    MultiTag* strip = make({tagInfo("1", "first"), tagInfo("2", "second"), tagInfo("3", "a-name-of-twenty-chars")});
    QWidget* list = openList(strip);
    ASSERT_NE(list, nullptr);
    // The list cuts at 15 characters instead of the strip's five: "first" and "second" stay whole
    // and the third name keeps "a-name-of-twent".
    EXPECT_EQ(chipTexts(list), QStringList({"first", "second", "a-name-of-twent..."}));
    const QPoint pointer = strip->moreChip()->mapTo(window.get(), QPoint(5, 5));
    // boxRect() is relative to the list widget, so its position is added to get window
    // coordinates. The offsets of 20 and 50 hold for the card itself, not for the widget around
    // it.
    const QRect card = static_cast<DecoratedBox*>(list)->boxRect().translated(list->pos());
    EXPECT_EQ(card.left(), pointer.x() + 20);
    EXPECT_EQ(card.top(), pointer.y() - 50);
    EXPECT_EQ(strip->lastListHeight(), card.height());
}

TEST_F(MultiTagTest, ListStaysWhileTheMouseIsOnItAndClosesHalfASecondAfter)
{
    MultiTag* strip = make({tagInfo("1", "first"), tagInfo("2", "second")});
    QWidget* list = openList(strip);
    ASSERT_NE(list, nullptr);
    UiProbe::leave(strip->moreChip());
    UiProbe::hover(list);
    // Leaving the "..." chip would close the list after this time; entering the list must have
    // called that off.
    waitKitTime(MultiTag::closeAfterMs);
    EXPECT_EQ(MultiTag::floatingList(), list);
    UiProbe::leave(list);
    EXPECT_TRUE(waitUntil([] { return MultiTag::floatingList() == nullptr; }));
}

TEST_F(MultiTagTest, OpeningAnotherStripsListClosesTheFirst)
{
    MultiTag* a = make({tagInfo("1", "a1"), tagInfo("2", "a2")});
    MultiTag* b = make({tagInfo("3", "b1"), tagInfo("4", "b2")}, {}, {40, 200});
    // The QPointer turns null when the list is destroyed, so the last wait proves that the old
    // list is gone and not merely replaced.
    QPointer<QWidget> first = openList(a);
    ASSERT_TRUE(first);
    UiProbe::leave(a->moreChip());
    UiProbe::hover(b->moreChip(), {5, 5});
    // A non-null list is not enough here, since the first one may still be open.
    EXPECT_TRUE(waitUntil([&] { return MultiTag::floatingList() && MultiTag::floatingList() != first; }));
    EXPECT_EQ(chipTexts(MultiTag::floatingList()), QStringList({"b1", "b2"}));
    EXPECT_TRUE(waitUntil([&] { return !first; }));
}

TEST_F(MultiTagTest, DeleteRemovesTheTagOnlyWhenTheActionSaysSo)
{
    MultiTag* strip = make({tagInfo("1", "first"), tagInfo("2", "second")}, heldDelete());
    QSignalSpy removed(strip, &MultiTag::tagRemoved);
    QWidget* list = openList(strip);
    auto* first = list->findChildren<Tag*>().at(0);
    UiProbe::hover(first);
    ASSERT_TRUE(waitUntil([&] { return first->showsCloseButton(); }));
    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{"1"});
    // The list closes while the delete is still unanswered, so the request must not depend on it.
    // The pointers into the list are not used after this.
    EXPECT_TRUE(waitUntil([] { return MultiTag::floatingList() == nullptr; }));
    answer("1", false);
    // A refusal changes nothing that could be polled, so some time is given for a wrong removal to
    // show up.
    waitKitTime(50);
    EXPECT_EQ(strip->tags().size(), 2);
    EXPECT_EQ(removed.count(), 0);

    // The strip's own chip stands for the last tag, "second", hence the id "2" below.
    auto* own = strip->findChild<Tag*>();
    UiProbe::hover(own);
    ASSERT_TRUE(waitUntil([&] { return own->showsCloseButton(); }));
    QTest::mouseClick(own->closeButton(), Qt::LeftButton);
    EXPECT_EQ(asked.last(), "2");
    answer("2", true);
    ASSERT_TRUE(waitUntil([&] { return strip->tags().size() == 1; }));
    EXPECT_EQ(strip->tags().first().id, "1");
    EXPECT_EQ(removed.count(), 1);
    // With one tag left the "..." chip goes too, and "first" has exactly five characters, so it is
    // shown uncut.
    EXPECT_TRUE(waitUntil([&] { return chipTexts(strip) == QStringList{"first"}; }));
}

TEST_F(MultiTagTest, TwoDeletesInFlightRemoveTheRightTags)
{
    MultiTag* strip = make({tagInfo("a", "alpha"), tagInfo("b", "bravo"), tagInfo("c", "charlie"), tagInfo("d", "delta")},
                           heldDelete());
    const auto deleteFromList = [&](int at) {
        QWidget* list = openList(strip);
        Tag* tag = list->findChildren<Tag*>().at(at);
        UiProbe::hover(tag);
        // A failed assertion leaves only this lambda, not the test; the later check of the asked
        // ids stops the test in that case.
        ASSERT_TRUE(waitUntil([&] { return tag->showsCloseButton(); }));
        QTest::mouseClick(tag->closeButton(), Qt::LeftButton);
        UiProbe::leave(strip->moreChip());
    };
    deleteFromList(1);
    // Nothing has been answered yet, so the reopened list still holds four tags and index 2 is
    // still "charlie".
    deleteFromList(2);
    ASSERT_EQ(asked, QStringList({"b", "c"}));
    // The later one is answered first: the earlier one's tag has moved meanwhile.
    answer("c", true);
    ASSERT_TRUE(waitUntil([&] { return strip->tags().size() == 3; }));
    answer("b", true);
    // Waiting after each answer keeps the removals apart: the size goes from 4 to 3 and then to 2.
    ASSERT_TRUE(waitUntil([&] { return strip->tags().size() == 2; }));
    QStringList ids;
    for (const CVTagInfo& tag : strip->tags())
        ids.append(tag.id);
    EXPECT_EQ(ids, QStringList({"a", "d"}));
}

TEST_F(MultiTagTest, ATagAlreadyGoneIsNotRemovedTwice)
{
    MultiTag* strip = make({tagInfo("a", "alpha"), tagInfo("b", "bravo")}, heldDelete());
    QSignalSpy removed(strip, &MultiTag::tagRemoved);
    Tag* own = strip->findChild<Tag*>();
    UiProbe::hover(own);
    ASSERT_TRUE(waitUntil([&] { return own->showsCloseButton(); }));
    QTest::mouseClick(own->closeButton(), Qt::LeftButton);
    // The first request is still open, so the tag is still there and the second click asks for the
    // same id again.
    QTest::mouseClick(own->closeButton(), Qt::LeftButton);
    ASSERT_EQ(asked, QStringList({"b", "b"}));
    answer("b", true);
    ASSERT_TRUE(waitUntil([&] { return removed.count() == 1; }));
    // Both requests were answered with true; the wait gives the second one time to finish and find
    // its tag already removed.
    waitKitTime(50);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(strip->tags().size(), 1);
}

} // namespace
