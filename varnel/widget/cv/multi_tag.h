#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "varnel/widget/cv/cv_tag_info.h"

class TagChip;

// A compact strip for a list of tags: the last tag and a "..." chip that, while the mouse rests on
// it, opens a floating list of all the tags. At most one floating list is open in the process, and
// any strip's closing timer closes whichever is open.
class MultiTag : public QWidget {
    Q_OBJECT
public:
    // Deletes the tag with the id; answers whether it was deleted.
    using Delete = std::function<QCoro::Task<bool>(QString id)>;

    explicit MultiTag(QList<CVTagInfo> tags, Delete onDelete = {}, QWidget* parent = nullptr);

    const QList<CVTagInfo>& tags() const { return m_tags; }
    // The "..." chip, or null with fewer than two tags.
    TagChip* moreChip() const { return m_more; }
    qreal lastListHeight() const { return m_lastListHeight; }

    // The floating list that is open, or null.
    static QWidget* floatingList();
    static void closeFloatingList();

    static constexpr int stripLabelLength = 5;
    static constexpr int listLabelLength = 15;
    static constexpr int openAfterMs = 300;
    static constexpr int closeAfterMs = 500;

Q_SIGNALS:
    // A tag was deleted and has left the strip's list; the owner's list follows it.
    void tagRemoved(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void openList();
    QCoro::Task<> remove(QString id);
    std::function<void()> deleteActionFor(const QString& id);

    QList<CVTagInfo> m_tags;
    Delete m_onDelete;
    TagChip* m_more = nullptr;
    QTimer m_openTimer;
    QPoint m_keptPosition;
    qreal m_lastListHeight = 100;
    bool m_hovering = false;
    bool m_openedByHover = false;
};
