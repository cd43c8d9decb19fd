/*
 * Sets up the base text field as a search box, wholly through the options passed to the base
 * constructor, and finds the clear action again by its object name instead of keeping a pointer.
 */
#include "varnel/widget/cv/search_text_field.h"

#include <QAction>
#include <QLineEdit>

#include "varnel/widget/cv/cv_icons.h"

namespace {

constexpr int kIconSize = 16;

} // namespace

SearchTextField::SearchTextField(SearchTextFieldOptions options, QWidget* parent)
    : CVTextField({.style = options.textStyle,
                   .onChanged = std::move(options.onChanged),
                   .onSubmitted = std::move(options.onSubmitted),
                   .prefixIcon = options.enableSearch
                                     ? std::optional<QIcon>(CvIcons::icon(QStringLiteral("find"), {kIconSize, kIconSize}, Qt::gray))
                                     : std::nullopt,
                   .suffixIcon = FieldIcon{CvIcons::icon(QStringLiteral("close"), {kIconSize, kIconSize}, Qt::black),
                                           std::move(options.onClear)},
                   .hintText = options.placeholder,
                   .hintStyle = options.placeholderStyle},
                  parent)
{
    setObjectName(QStringLiteral("cvSearchTextField"));
}

QAction* SearchTextField::clearAction() const
{
    // The name has to match the one the suffix action carries among the line edit's children;
    // findChild gives null when none matches.
    return lineEdit()->findChild<QAction*>(QStringLiteral("cvFieldSuffix"));
}
