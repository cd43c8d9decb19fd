#pragma once

#include <functional>

#include <QObject>
#include <QString>

class PentrelController;

// What to find: the trimmed text and its two options, as the find box asks.
struct FindRequest {
    QString text;
    bool matchCase = false;
    bool matchWholeWord = false;
};

// Find in the selected session's terminal, and whether the find box is shown. A search starts
// from the selection the previous one left, so it keeps no state of its own.
class FindMgr : public QObject {
    Q_OBJECT
public:
    // Gives the selected session's controller, or null without a selected session.
    using SelectedSession = std::function<PentrelController*()>;

    explicit FindMgr(SelectedSession selectedSession);

    bool visible() const { return m_visible; }
    void showFindBox();
    void onFindClose();

    // Select the next or previous hit and scroll it into view; false when there is none.
    bool onFindNext(const FindRequest& request);
    bool onFindPrevious(const FindRequest& request);

    // The column of a hit in one line at or after start (or at or before it, backward), or -1.
    static int findStr(const QString& lineText, const FindRequest& request, int start, bool backward);

Q_SIGNALS:
    void changed();

private:
    SelectedSession m_selectedSession;
    bool m_visible = false;
};
