#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class WebClient;

// The kind of a reported result; it does not change the look.
enum class ResultType { success };

// A link of a notification: a platform page relative to the web server, and the text shown.
struct ItemData {
    QString url;
    QString title;
};

struct ResultNotifycationOptions {
    ResultType type = ResultType::success;
    // Publishing, scheduling and saving an output say "Notification".
    QString title = QStringLiteral("Successful");
};

// The dialog that reports a successful server action with links into the platform's pages. A
// link opens through the one-time ticket; the dialog stays open until "OK" or its close button.
class ResultNotifycation : public QWidget {
public:
    using Options = ResultNotifycationOptions;

    // Shows the notification over the context's window; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, WebClient& web, QString text, QList<ItemData> items,
                              Options options = {});

    ResultNotifycation(WebClient& web, const QString& text, ResultType type, QList<ItemData> items);

    const QList<ItemData>& items() const { return m_items; }
    ResultType type() const { return m_type; }
    // Opens the link at the index; an error box when no ticket is given.
    QCoro::Task<> onUrlPress(int index);

    static constexpr int titleLimit = 50;

private:
    WebClient& m_web;
    ResultType m_type;
    QList<ItemData> m_items;
};
