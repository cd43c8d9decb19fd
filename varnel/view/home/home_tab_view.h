#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "varnel/view/home/home_services.h"
#include "varnel/widget/cv/cv_menu_item.h"

class FindBox;
class HomeTabPage;
class HomeTabStrip;
class QScrollArea;
class QStackedWidget;

// The open sessions as tabs over the page of the selected one. The selection is the list's
// selector: the strip follows it and writes it. With no session the area is plain black.
class HomeTabView : public QWidget {
    Q_OBJECT
public:
    explicit HomeTabView(const HomeServices& services, QWidget* parent = nullptr);

    void selectTab(int index);
    QCoro::Task<> onClosePressed(int index);
    QCoro::Task<> onRightTabUp(int index, QPoint globalPosition);
    // The tab's menu for the session at the index; none without a session.
    QList<CVMenuItem> tabMenu(int index);
    QString getTabTooltip(int index) const;
    static qreal measureTextSize(const QString& text);

    HomeTabStrip* strip() const { return m_strip; }
    QScrollArea* stripArea() const { return m_stripArea; }
    // The page of the session, or null.
    HomeTabPage* page(const QString& uniqueId) const { return m_pages.value(uniqueId); }
    FindBox* findBox() const { return m_findBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onListenConnMgr();
    void onListenConnCounter();
    void onListenConnSelect();
    void onStripSelect(int index);
    void onDrop(int from, int to);
    void syncPages();
    void rebuild();
    void placeFindBox();
    int indexOf(const QString& uniqueId) const;
    QCoro::Task<> closeSession(QString uniqueId);

    HomeServices m_services;
    int m_tabCount = 0;
    int m_selected = 0;
    HomeTabStrip* m_strip;
    QScrollArea* m_stripArea;
    QWidget* m_pageArea;
    QStackedWidget* m_stack;
    QWidget* m_empty;
    FindBox* m_findBox = nullptr;
    QMap<QString, HomeTabPage*> m_pages;
};
