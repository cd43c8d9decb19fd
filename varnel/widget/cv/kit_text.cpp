/*
 * Holds the application's cutting rule in one static slot and forwards calls to it.
 */
#include "varnel/widget/cv/kit_text.h"

namespace {

KitText::Ellipses& installed()
{
    static KitText::Ellipses ellipses;
    return ellipses;
}

} // namespace

void KitText::install(Ellipses ellipses)
{
    installed() = std::move(ellipses);
}

QString KitText::ellipses(const QString& text, qsizetype n)
{
    Q_ASSERT_X(installed(), "KitText", "the application installs its text rules first");
    // With no rule installed and assertions off, the text comes back uncut.
    return installed() ? installed()(text, n) : text;
}
