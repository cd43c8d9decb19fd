/*
 * Types and pastes into CVTextField, IntTextField and SearchBox and compares the resulting text,
 * the values passed to callbacks and some drawn pixels. A test builds the field as a child of the
 * fixture's window, focuses its inner editor and edits there, because the filters and limits must
 * hold on the path a user's input takes. Loops delete their field at the end of a round, so that
 * the next one starts alone at the same place.
 */
#include "varnel/widget/cv/cv_text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/int_text_field.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// Goes through the clipboard and Ctrl+V instead of setText, so the text arrives as a user's edit
// does. Whatever the clipboard held is replaced.
void paste(QWidget* editor, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

class CVTextFieldTest : public UiTest {
protected:
    CVTextField* make(CVTextFieldOptions options)
    {
        auto* field = new CVTextField(std::move(options), window.get());
        // The height stays as the constructor set it, since it depends on maxLines.
        field->setGeometry(20, 20, 300, field->height());
        field->show();
        return field;
    }
};

TEST_F(CVTextFieldTest, MaximumLengthRefusesFurtherCharactersSilently)
{
    // A field of one line and one of several use different editor widgets, so the limit is checked
    // on both.
    for (const int lines : {1, 3}) {
        SCOPED_TRACE(lines);
        CVTextField* field = make({.maxLines = lines, .maxLength = 15});
        field->editor()->setFocus();
        // Sixteen characters against a limit of 15: the final F is dropped, and the paste into the
        // full field then adds nothing.
        QTest::keyClicks(field->editor(), "0123456789ABCDEF");
        EXPECT_EQ(field->text(), "0123456789ABCDE");
        paste(field->editor(), "XYZ");
        EXPECT_EQ(field->text(), "0123456789ABCDE");
        // No label appears inside the field, so neither a counter nor an error text tells of the
        // refusal.
        EXPECT_TRUE(field->findChildren<QLabel*>().isEmpty());
        delete field;
    }
}

TEST_F(CVTextFieldTest, DisabledIsGreyAndEnabledIsOpenWhite)
{
    CVTextField* disabled = make({.text = "22", .enabled = false});
    CVTextField* enabled = make({.text = "22"});
    enabled->move(20, 80);
    // Sampled 10 px from the right edge, far from the short text at the left, so that a glyph
    // cannot colour the pixel.
    EXPECT_EQ(UiProbe::pixel(disabled, {disabled->width() - 10, 12}), QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(UiProbe::pixel(enabled, {enabled->width() - 10, 12}), QColor(Qt::white));
    EXPECT_EQ(UiProbe::pixel(enabled, {0, 12}), WidgetSpec::borderColor());
    QTest::keyClicks(disabled->editor(), "3");
    EXPECT_EQ(disabled->text(), "22");
    enabled->editor()->setFocus();
    // Puts the cursor behind the 22 and drops any selection, so that the typed 3 gives 223.
    QTest::keyClick(enabled->editor(), Qt::Key_End);
    QTest::keyClicks(enabled->editor(), "3");
    EXPECT_EQ(enabled->text(), "223");
}

TEST_F(CVTextFieldTest, TwentyFivePixelsPerLine)
{
    EXPECT_EQ(make({})->height(), 25);
    CVTextField* two = make({.maxLines = 2});
    EXPECT_EQ(two->height(), 50);
    EXPECT_NE(two->textEdit(), nullptr);
    EXPECT_EQ(two->lineEdit(), nullptr);
}

TEST_F(CVTextFieldTest, MaskedWithBullets)
{
    CVTextField* field = make({.text = "secret", .obscureText = true});
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // 0x2022 is the bullet character. The style supplies it, and the six letters of the text show
    // as six of them.
    EXPECT_EQ(field->lineEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field->lineEdit()), 0x2022);
    EXPECT_EQ(field->lineEdit()->displayText(), QString(6, QChar(0x2022)));
}

TEST_F(CVTextFieldTest, FiltersRewriteTypedAndPastedText)
{
    struct Case {
        int lines;
        QString typed;
        QString pasted;
        QString text;
    };
    // In the first case typing leaves "10.0." because the a is refused, and the paste adds ".1"
    // without its b, giving "10.0..1". The filter looks at characters only, so the double dot
    // stays. In the second, "10.0" and a pasted 5 give "10.05".
    const QList<Case> cases = {{1, "10.0.a", ".1b", "10.0..1"}, {3, "10.x0", "5", "10.05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        CVTextField* field = make({.maxLines = c.lines,
                                   .inputFilters = {InputFilter::allow(QRegularExpression("[0-9.]"))}});
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), c.typed);
        paste(field->editor(), c.pasted);
        EXPECT_EQ(field->text(), c.text);
        delete field;
    }
}

TEST_F(CVTextFieldTest, ChangeCallbackOnlyForTheUsersEdits)
{
    QStringList changes;
    QStringList submitted;
    CVTextField* field = make({.onChanged = [&](const QString& t) { changes.append(t); },
                               .onSubmitted = [&](const QString& t) { submitted.append(t); }});
    // Text set from code does not reach onChanged; the one entry expected below comes from the
    // typed s.
    field->setText("owner");
    EXPECT_TRUE(changes.isEmpty());
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_End);
    QTest::keyClicks(field->editor(), "s");
    // Return submits the current text and adds no entry to the changes.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(changes, QStringList{"owners"});
    EXPECT_EQ(submitted, QStringList{"owners"});
}

TEST_F(CVTextFieldTest, SuffixButtonAndHint)
{
    int pressed = 0;
    CVTextField* field = make({.suffixIcon = FieldIcon{QIcon(), [&pressed] { ++pressed; }}, .hintText = "Port"});
    EXPECT_EQ(field->lineEdit()->placeholderText(), "Port");
    // The icon is an action found by its object name, so it can be triggered without knowing where
    // it is drawn.
    field->lineEdit()->findChild<QAction*>("cvFieldSuffix")->trigger();
    EXPECT_EQ(pressed, 1);
}

class IntTextFieldTest : public UiTest {};

TEST_F(IntTextFieldTest, DigitsOnlyAndTheNumberOrNothing)
{
    struct Case {
        QString name;
        std::function<void(QLineEdit*)> edit;
        QString text;
        std::optional<qint64> reported;
    };
    // Each edit starts with the cursor behind 22. The text keeps what was typed while the number
    // is derived from it: "0022" stays as text and reports 22. The largest 64-bit value,
    // 9223372036854775807, is still reported; twenty nines exceed it, so the text stays but the
    // report is empty, the same as for no text.
    const QList<Case> cases = {
        {"emptied", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); QTest::keyClick(e, Qt::Key_Backspace); }, "", std::nullopt},
        {"leading zeros", [](QLineEdit* e) { e->clear(); QTest::keyClicks(e, "0022"); }, "0022", 22},
        {"letters typed", [](QLineEdit* e) { e->clear(); QTest::keyClicks(e, "2a3"); }, "23", 23},
        {"paste loses what is not a digit", [](QLineEdit* e) { e->clear(); paste(e, "8a0"); }, "80", 80},
        {"too large for 64 bits", [](QLineEdit* e) { e->clear(); QTest::keyClicks(e, QString(20, QLatin1Char('9'))); },
         QString(20, QLatin1Char('9')), std::nullopt},
        {"the largest that fits", [](QLineEdit* e) { e->clear(); paste(e, "9223372036854775807"); }, "9223372036854775807",
         std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // One edit can cause several reports, so just the last is compared.
        QList<std::optional<qint64>> reports;
        auto* field = new IntTextField(22, [&reports](std::optional<qint64> v) { reports.append(v); }, window.get());
        field->show();
        EXPECT_EQ(field->text(), "22");
        field->lineEdit()->setFocus();
        QTest::keyClick(field->lineEdit(), Qt::Key_End);
        c.edit(field->lineEdit());
        EXPECT_EQ(field->text(), c.text);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.last(), c.reported);
        // Setting a value replaces the text whatever state the edit left, including empty or too
        // large.
        field->setValue(8080);
        EXPECT_EQ(field->text(), "8080");
        delete field;
    }
}

class SearchBoxTest : public UiTest {
protected:
    SearchBox* make()
    {
        auto* box = new SearchBox("Search Jumpbox", [this](const QString& t) { submitted.append(t); }, window.get());
        box->setGeometry(20, 20, 300, SearchBox::boxHeight);
        box->show();
        return box;
    }
    QStringList submitted;
};

TEST_F(SearchBoxTest, ClearButtonFollowsTheTextAndReportsTheEmptyText)
{
    SearchBox* box = make();
    EXPECT_EQ(box->height(), 34);
    EXPECT_FALSE(box->clearButton()->isVisible());
    // The box takes the focus on its own, which may need some turns of the event loop.
    EXPECT_TRUE(waitUntil([&] { return box->lineEdit()->hasFocus(); }));
    QTest::keyClicks(box->lineEdit(), "j");
    EXPECT_TRUE(box->clearButton()->isVisible());
    // Typing alone reports nothing; a report needs Enter or the clear button.
    EXPECT_TRUE(submitted.isEmpty());
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->clearButton()->isVisible());
    // A list holding one empty string differs from an empty list: the callback did run, with the
    // empty text.
    EXPECT_EQ(submitted, QStringList{""});
    // The button also follows text that was set from code.
    box->setText("owner");
    EXPECT_TRUE(box->clearButton()->isVisible());
}

TEST_F(SearchBoxTest, EnterReportsTheText)
{
    SearchBox* box = make();
    QTest::keyClicks(box->lineEdit(), "jump-1");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{"jump-1"});
    EXPECT_EQ(box->lineEdit()->placeholderText(), "Search Jumpbox");
    EXPECT_EQ(UiProbe::pixel(box, {box->width() / 2, 0}), WidgetSpec::borderColor());
}

} // namespace
