/*
 * Creates text fields that copy each change straight into the caller's string.
 */
#include "varnel/view/connection/form_fields.h"

namespace FormFields {

CVTextField* bound(const QString& objectName, QString& text, CVTextFieldOptions options)
{
    // A text or change handler already set in the options is replaced here.
    options.text = text;
    options.onChanged = [&text](const QString& changed) { text = changed; };
    auto* field = new CVTextField(std::move(options));
    field->setObjectName(objectName);
    return field;
}

CVTextField* masked(const QString& objectName, QString& text)
{
    return bound(objectName, text, {.obscureText = true});
}

} // namespace FormFields
