#pragma once

#include <functional>

#include <QPoint>
#include <QWidget>

class PuttyTerminal;
class TerminalScrollController;
class TerminalView;
class TerminalViewController;

// One session in its tab: the terminal view over the session's current terminal, reporting its
// size in cells to the session (whose first report starts the connection), and the tab's context
// menu on a secondary-button click. A session whose terminal was replaced gets a fresh view.
class PuttyTerminalView : public QWidget {
    Q_OBJECT
public:
    // Called with the click's position on the screen.
    using MenuCallback = std::function<void(QPoint globalPosition)>;

    PuttyTerminalView(PuttyTerminal& session, TerminalScrollController& scrollController, MenuCallback onMenu,
                      TerminalViewController& viewController, QWidget* parent = nullptr);
    ~PuttyTerminalView() override;

    TerminalView& terminalView() const { return *m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void dropView();

    PuttyTerminal& m_session;
    TerminalScrollController& m_scrollController;
    MenuCallback m_onMenu;
    TerminalViewController& m_viewController;
    TerminalView* m_view = nullptr;
};
