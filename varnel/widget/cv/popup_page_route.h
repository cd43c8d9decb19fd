#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/util_widgets.h"

// A page shown over the whole window at once, with no transition and nothing dimmed; it closes
// itself with its result. The page covers the window, so a page that should close on a click
// outside its own box handles that itself.
template <typename T>
class PopupPageRoute {
public:
    using Page = std::function<QWidget*(DialogCloser<T>)>;

    explicit PopupPageRoute(Page page)
        : m_page(std::move(page))
    {
    }

    // Shows the page over the context's window; completes with what the page closed with.
    QCoro::Task<std::optional<T>> push(QWidget* context) const
    {
        DialogEntry* entry =
            DialogHost::of(context).push({.dim = Qt::transparent, .closeByOutside = false, .centred = false, .fade = false});
        entry->setContent(m_page(DialogCloser<T>(entry)));
        return UtilWidgets::detail::resultOf<T>(entry->result());
    }

private:
    Page m_page;
};
