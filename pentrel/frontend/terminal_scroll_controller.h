#pragma once

#include <QObject>

// The vertical scroll position of a terminal view in logical pixels, for the owner to read and
// move: the view it is given to attaches itself and detaches before it goes.
class TerminalScrollController : public QObject {
    Q_OBJECT
public:
    // What scrolls: the view.
    class Target {
    public:
        virtual double maxScrollExtent() const = 0;
        virtual double scrollPosition() const = 0;
        virtual void jumpTo(double offset) = 0;

    protected:
        ~Target() = default;
    };

    using QObject::QObject;

    bool hasClients() const { return m_view != nullptr; }
    double maxScrollExtent() const;
    double offset() const;
    void jumpTo(double offset);

    void attach(Target* view);
    void detach(Target* view);

private:
    Target* m_view = nullptr;
};
