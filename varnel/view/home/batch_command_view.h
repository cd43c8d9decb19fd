#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "varnel/view/home/home_services.h"

class Connection;
class QKeyEvent;
class QLabel;
class QLineEdit;

// The one-line command field under a tab's terminal: Enter sends its commands to every open
// session or to the picked ones; Up and Down recall what was sent.
class BatchCommandView : public QWidget {
    Q_OBJECT
public:
    // How long after a send the field takes the focus back, for the terminals that took it.
    static constexpr int kRefocusMs = 500;

    explicit BatchCommandView(const HomeServices& services, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* chooser() const { return m_chooser; }

    void onSubmitted(const QString& text);
    static QStringList getCommandList(const QString& text);
    // The text pasted into a session for the commands of one input.
    static QString payload(const QStringList& commands, bool live);
    QList<Connection*> getConnectionList() const;
    void onKeyEvent(const QKeyEvent& event);
    void showConnectionDropdown();
    // "All Connections", or the number of picked sessions still open.
    QString chooserText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    HomeServices m_services;
    QLabel* m_chooser = nullptr;
    QLineEdit* m_field = nullptr;
};
