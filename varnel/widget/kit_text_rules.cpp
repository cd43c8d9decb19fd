/*
 * Gives KitText a rule that forwards its arguments to StringHelper::ellipses.
 */
#include "varnel/widget/kit_text_rules.h"

#include "varnel/util/string_helper.h"
#include "varnel/widget/cv/kit_text.h"

void installKitTextRules()
{
    KitText::install([](const QString& text, qsizetype n) { return StringHelper::ellipses(text, n); });
}
