/*
 * Lets the user pick a font family, style and size, with a live sample, and saves the choice on
 * OK. The page opens on default state and fills in after a short delay, once the installed
 * families have been fetched. Choices are written to the state object first, and rebuild then
 * copies the state into the lists, the sample and the check box. A change made elsewhere in the
 * state shows up only after a rebuild.
 */
#include "varnel/view/settings/font_setting_page.h"

#include <chrono>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/view/settings/font_choice_list.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/platform/font_list.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLoadDelay = 100ms;
constexpr QSize kContentSize{530, 450};
constexpr int kListHeight = 200;
constexpr int kFamilyListWidth = 200;
constexpr int kChoiceListWidth = 150;
constexpr int kFamilyWeight = 600;

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    Themes::defaultTextStyle().applyTo(label);
    return label;
}

// A caption above a bordered list.
QVBoxLayout* captioned(const QString& text, FontChoiceList* list, int width, const QString& name)
{
    list->setObjectName(name);
    QWidget* box = UtilWidgets::normalBorder(list);
    // The border box gets the fixed size, not the list, which fills what is left inside.
    box->setFixedSize(width, kListHeight);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    column->addWidget(caption(text));
    column->addWidget(box);
    return column;
}

// Both ends are included, so row 0 is the smallest size and row n is kMinSize + n.
QStringList sizeRows()
{
    QStringList rows;
    for (int size = FontSettingPageState::kMinSize; size <= FontSettingPageState::kMaxSize; ++size)
        rows.append(QString::number(size));
    return rows;
}

// Draws a family's name in that family, so the list doubles as a preview.
QFont familyRowFont(const QString& family)
{
    QFont font = WidgetSpec::listItemTextStyle().font;
    font.setFamily(family);
    font.setWeight(QFont::Weight(kFamilyWeight));
    return font;
}

QFont listRowFont(const QString&)
{
    return WidgetSpec::listItemTextStyle().font;
}

} // namespace

QCoro::Task<> FontSettingPage::show(QWidget* context, Services services)
{
    const auto build = [&services](DialogCloser<bool> close) {
        auto* page = new FontSettingPage(services, {}, close);
        // The page is the timer's context object, so a page destroyed within the delay is never
        // loaded.
        QTimer::singleShot(Timings::scaled(kLoadDelay), page, [page] { spawnGuarded(load(page)); });
        return page->framed();
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

// The list callbacks capture the page and run on clicks, by which time construction is complete.
// The style rows are fixed here: row 0 is Normal and row 1 is Bold.
FontSettingPage::FontSettingPage(Services services, FontSettingPageState state, DialogCloser<bool> close)
    : m_services(services)
    , m_state(std::move(state))
    , m_close(close)
    , m_families(new FontChoiceList(familyRowFont, true, [this](int row) { choose(&FontSettingPageState::familyIndex, row); }))
    , m_styles(new FontChoiceList(listRowFont, false, [this](int row) { choose(&FontSettingPageState::styleIndex, row); }))
    , m_sizes(new FontChoiceList(listRowFont, true, [this](int row) { choose(&FontSettingPageState::sizeIndex, row); }))
    , m_sample(new QLabel(QStringLiteral("Sample Text")))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("fontSettingPage"));
    setFixedSize(kContentSize);
    m_styles->setRows({QStringLiteral("Normal"), QStringLiteral("Bold")});
    m_sizes->setRows(sizeRows());
    m_sample->setObjectName(QStringLiteral("fontSample"));
    m_sample->setTextFormat(Qt::PlainText);
    m_sample->setAlignment(Qt::AlignCenter);

    auto* lists = new QHBoxLayout();
    lists->setSpacing(5);
    lists->addLayout(captioned(QStringLiteral("Font:"), m_families, kFamilyListWidth, QStringLiteral("fontFamilyList")));
    lists->addLayout(captioned(QStringLiteral("Font Style:"), m_styles, kChoiceListWidth, QStringLiteral("fontStyleList")));
    lists->addLayout(captioned(QStringLiteral("Size:"), m_sizes, kChoiceListWidth, QStringLiteral("fontSizeList")));
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(6);
    m_layout->addLayout(lists);
    m_layout->addSpacing(4);
    m_layout->addWidget(caption(QStringLiteral("Sample:")));
    m_layout->addWidget(UtilWidgets::normalBorder(m_sample), 1);
    placeCheckBox();
    rebuild();
    // The lists are not visible yet, so these offsets are kept and applied when they are shown.
    m_families->scrollToPixel(m_state.familyScroll);
    m_sizes->scrollToPixel(m_state.sizeScroll);
}

QWidget* FontSettingPage::framed()
{
    const auto cancel = [this] { onPressedCancel(); };
    return UtilWidgets::normalDialog(
        this, QStringLiteral("Font"),
        {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onPressedOk(); }), .onPressedClose = cancel});
}

// Saves first and closes last, so the page's members are no longer needed once the closer has run.
void FontSettingPage::onPressedOk()
{
    m_state.onPressedOk(m_services.config, m_services.connections);
    m_close(true);
}

void FontSettingPage::onPressedCancel()
{
    m_close.cancel();
}

// Static and given a guarded pointer because the page can be closed while the families are being
// fetched. The page must still exist at the call, as its services are used before the first wait.
QCoro::Task<> FontSettingPage::load(QPointer<FontSettingPage> page)
{
    auto fetching = page->m_services.fontList.families();
    const QStringList installed = co_await std::move(fetching);
    if (!page)
        co_return;
    // The families go in before the configuration is read, and a rebuild follows both steps
    // because the widgets do not watch the state.
    page->m_state.loadFontList(installed);
    page->rebuild();
    page->m_state.loadConfig(page->m_services.config);
    page->rebuild();
    // Comes after the rebuild, since an offset is limited by the rows the list holds at that time.
    page->m_families->scrollToPixel(page->m_state.familyScroll);
    page->m_sizes->scrollToPixel(page->m_state.sizeScroll);
}

// One handler serves the three lists, with the member pointer naming the index to set. Clicking
// the second style passes row 1, so styleIndex becomes 1 and the rebuild marks Bold and redraws
// the sample.
void FontSettingPage::choose(int FontSettingPageState::*field, int row)
{
    m_state.*field = row;
    rebuild();
}

void FontSettingPage::onCheckChanged(bool checked)
{
    // No rebuild is needed, as the box already shows its new tick. It also means the box is not
    // replaced while its own callback is running.
    m_state.onCheckChanged(checked);
}

// Makes the box on the first call; later calls replace it only when its value differs from the
// state, so an ordinary rebuild keeps the same widget.
void FontSettingPage::placeCheckBox()
{
    if (m_compareBox && m_compareBox->value() == m_state.compareView)
        return;
    // The box keeps its own value once made: a value read later needs a new box.
    auto* box = new TextCheckBox(QStringLiteral("Change the font for compare area"), m_state.compareView,
                                 [this](bool checked) { onCheckChanged(checked); });
    box->setObjectName(QStringLiteral("fontCompareBox"));
    if (m_compareBox) {
        // replaceWidget hands back the old layout item, which the caller must delete. The old box
        // itself is not part of that item and is deleted separately.
        delete m_layout->replaceWidget(m_compareBox, box);
        delete m_compareBox;
    } else {
        m_layout->addWidget(box);
    }
    m_compareBox = box;
}

void FontSettingPage::rebuild()
{
    // Rows go in before the chosen index, because setChosen turns an index outside the current
    // rows into -1.
    m_families->setRows(m_state.families);
    m_families->setChosen(m_state.familyIndex);
    m_styles->setChosen(m_state.styleIndex);
    m_sizes->setChosen(m_state.sizeIndex);
    // Starts from the application's font, which supplies the family as long as none is selected,
    // such as before the list has loaded.
    QFont font = QApplication::font();
    if (const QString family = m_state.getSelectedFontFamily(); !family.isEmpty())
        font.setFamily(family);
    font.setWeight(QFont::Weight(m_state.getSelectedFontWeight()));
    font.setPixelSize(m_state.getSampleFontSize());
    m_sample->setFont(font);
    placeCheckBox();
}
