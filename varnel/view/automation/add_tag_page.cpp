/*
 * Shows the form for a new tag and hands back the tag the user confirmed. ask builds the page
 * inside a dialog frame and waits; the OK button runs onPressedOk, which has makeTag check and
 * build the tag, then passes it to the closer that ends the wait. A rejected name keeps the dialog
 * open, and Cancel ends it without a tag.
 */
#include "varnel/view/automation/add_tag_page.h"

#include <QGridLayout>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kWidth = 460;
constexpr int kDescriptionLines = 5;

} // namespace

QCoro::Task<std::optional<TagInfo>> AddTagPage::ask(QWidget* context, QString userName)
{
    // Capturing userName by reference holds because it lives in this coroutine's frame, which
    // stays until the dialog's result is in.
    const auto build = [&userName](DialogCloser<TagInfo> close) { return (new AddTagPage(userName, close))->framed(); };
    QCoro::Task<std::optional<TagInfo>> shown = UtilWidgets::normalShowDialog<TagInfo>(build, context);
    std::optional<TagInfo> tag = co_await std::move(shown);
    co_return tag;
}

AddTagPage::AddTagPage(QString userName, DialogCloser<TagInfo> close)
    : m_userName(std::move(userName))
    , m_close(std::move(close))
    , m_name(new CVTextField({.autofocus = true, .maxLength = kNameLength}))
    , m_description(new CVTextField({.maxLines = kDescriptionLines, .maxLength = kDescriptionLength}))
{
    setObjectName(QStringLiteral("addTagPage"));
    setFixedWidth(kWidth);
    m_name->setObjectName(QStringLiteral("tagName"));
    m_description->setObjectName(QStringLiteral("tagDescription"));
    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    form->addWidget(new CVLabel(QStringLiteral("Tag Name:"), {}, Qt::AlignRight | Qt::AlignVCenter), 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(new CVLabel(QStringLiteral("Description:"), {}, Qt::AlignRight | Qt::AlignTop), 1, 0);
    form->addWidget(m_description, 1, 1);
    form->setColumnStretch(1, 1);
    auto* note = new CVLabel(QStringLiteral("Only users with the privilege of Shared Resource and File Management can "
                                            "save and tag the data. Because the data is stored in the Corvane Hubdeck."),
                             TextStyle::of(12, Qt::gray));
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addWidget(note);
}

QWidget* AddTagPage::framed()
{
    const QPointer<AddTagPage> self(this);
    // Cancel works on a copy of the closer and needs no page; OK reads the fields, so it checks
    // first that the page still exists.
    return UtilWidgets::normalDialog(this, QStringLiteral("Add Tag"),
                                     {.actions = UtilWidgets::okCancelButtons([close = m_close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      self->onPressedOk();
                                                                              })});
}

std::optional<TagInfo> AddTagPage::makeTag(const QString& name, const QString& description, const QString& userName)
{
    // Trimming comes before the test: "  core  " becomes "core", while "   " becomes empty and
    // yields no tag.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    TagInfo tag;
    // A new id is drawn on each call, so two tags of the same name stay distinct.
    tag.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tag.type = TagType::Manual;
    tag.tagName = trimmed;
    tag.tagDesc = description.trimmed();
    tag.opUser = userName;
    tag.opTime = QDateTime::currentDateTime();
    return tag;
}

void AddTagPage::onPressedOk()
{
    std::optional<TagInfo> tag = makeTag(m_name->text(), m_description->text(), m_userName);
    if (!tag) {
        // Not awaited: the box appears over the page and the handler returns with the closer
        // uncalled, so what was typed can be corrected.
        spawnGuarded(UtilWidgets::msgBox(this, QStringLiteral("Please enter a tag name and the tag name cannot just have spaces.")));
        return;
    }
    m_close(std::move(*tag));
}
