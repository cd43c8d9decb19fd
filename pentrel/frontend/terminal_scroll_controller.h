#pragma once

#include <QObject>
#include <QPointer>

class TerminalView;

// The vertical scroll position of a terminal view in logical pixels, for the owner to read and
// move: the view it is given to attaches itself.
class TerminalScrollController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasClients() const { return !m_view.isNull(); }
    double maxScrollExtent() const;
    double offset() const;
    void jumpTo(double offset);

    void attach(TerminalView* view);
    void detach(TerminalView* view);

private:
    QPointer<TerminalView> m_view;
};
