#include "varnel/widget/cv/loading.h"

#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/spinner.h"

namespace {

// An operation without a value as one whose value nobody reads, so that wait() is written once.
QCoro::Task<bool> asValue(QCoro::Task<> operation)
{
    co_await std::move(operation);
    co_return true;
}

BoxDecoration spinnerBox()
{
    BoxDecoration box;
    box.color = Qt::white;
    box.radius = 20;
    return box;
}

} // namespace

Loading::Loading()
    : m_state(std::make_shared<State>())
{
}

QCoro::Task<bool> Loading::start(QWidget* context, bool closeByOutside, int size)
{
    m_state->shown = true;
    DialogEntry* entry = DialogHost::of(context).push({.closeByOutside = closeByOutside});
    auto* box = new DecoratedBox(spinnerBox(), QMargins(30, 30, 30, 30), new Spinner(size));
    box->setObjectName(QStringLiteral("cvLoading"));
    entry->setContent(box);
    m_state->entry = entry;
    return awaitClosed(m_state, entry->result());
}

QCoro::Task<bool> Loading::awaitClosed(std::shared_ptr<State> state, OneShot<std::any> closed)
{
    const std::any value = co_await closed;
    state->dismissed = !value.has_value();
    state->closedByUser = !state->ending;
    co_return state->dismissed;
}

QCoro::Task<> Loading::wait(QCoro::Task<> operation, QWidget* context)
{
    auto waited = wait(asValue(std::move(operation)), context);
    co_await std::move(waited);
}

QCoro::Task<> Loading::end()
{
    const std::shared_ptr<State> state = m_state;
    // Closed by the user already (the flag may not be set yet): nothing of ours is left to close.
    if (!state->shown || state->dismissed || !state->entry || !state->entry->isOpen())
        co_return;
    state->ending = true;
    const OneShot<std::any> closed = state->entry->result();
    state->entry->dismiss();
    // start() awaited the same close first, so dismissed is set when this resumes.
    co_await closed;
    state->shown = false;
}
