#pragma once

#include <QString>

#include "varnel/widget/cv/cv_text_field.h"

// The one-line fields of the login-material editors, each written into its text on every change.
namespace FormFields {

// The text must outlive the field.
CVTextField* bound(const QString& objectName, QString& text, CVTextFieldOptions options = {});
// The same, every character shown as "•".
CVTextField* masked(const QString& objectName, QString& text);

} // namespace FormFields
