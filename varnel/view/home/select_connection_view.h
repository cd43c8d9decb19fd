#pragma once

#include <functional>

#include <QPoint>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStringList>
#include <QWidget>

#include "varnel/view/home/home_services.h"

class QVBoxLayout;

// The picked sessions' unique ids, in the order they were ticked.
struct SelectConnectionInfo {
    QStringList ids;
};

// The checklist of open sessions over the window that the batch bar's target chooser opens; a
// click outside its box closes it and hands back the ids as edited.
class SelectConnectionView : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(const SelectConnectionInfo&)>;

    // Opens the picker with its box's bottom left corner at the position; done runs when it closes.
    static SelectConnectionView* open(QPoint position, SelectConnectionInfo info, const HomeServices& services,
                                      QWidget* context, Done done);

    SelectConnectionView(QPoint position, SelectConnectionInfo info, const HomeServices& services,
                         QWidget* parent = nullptr);

    const SelectConnectionInfo& info() const { return m_info; }
    QWidget* box() const { return m_box; }
    // Every open session ticked; ids of closed sessions do not matter.
    static bool isAllConnection(const SelectConnectionInfo& info, const ConnectionMgr& connections);
    bool isAllConnection() const { return isAllConnection(m_info, m_services.connectionMgr); }
    void onCheckAll(bool ticked);
    void onCheckConnection(int index, bool ticked);

    static constexpr int kNameLength = 30;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void place();

    QPoint m_position;
    SelectConnectionInfo m_info;
    HomeServices m_services;
    QWidget* m_box = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::function<void()> m_close;
    // The box slides up once, when it is first shown.
    bool m_slid = false;
    QPointer<QPropertyAnimation> m_slide;
};
