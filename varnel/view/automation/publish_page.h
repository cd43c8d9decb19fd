#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/view/automation/publish_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class Config;
class Connection;
class ConnectionMgr;
class CVTextField;
class IncidentMgr;
class LocalCmdDb;
class Loger;
class LoginStatus;
class QToolButton;
class WebClient;

// What the share page uses, handed in by whoever opens it.
struct PublishServices {
    ConnectionMgr& connectionMgr;
    const IncidentMgr& incidentMgr;
    LocalCmdDb& localCmdDb;
    WebClient& web;
    const LoginStatus& loginStatus;
    const Config& config;
    Loger& log;
};

// The dialog that posts a session's work to the incident attached to it: a headline, a message,
// recorded outputs and the session log, into the map and runbook chosen for the incident.
class PublishPage : public QWidget {
public:
    // Opens the page for the session with that unique id; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, QString connectionId, QString message,
                              std::optional<LocalCmd::Time> recordTime, PublishServices services);

    PublishPage(QString connectionId, QString message, std::optional<LocalCmd::Time> recordTime,
                PublishServices services, DialogCloser<bool> close);
    QWidget* framed();

    const PublishPageState& state() const { return m_state; }
    QCoro::Task<> onPressedPost();

private:
    Connection* session() const;
    void loadRecords(std::optional<LocalCmd::Time> recordTime);
    QWidget* attachmentMenu();
    void redraw();
    // False to stop before posting.
    QCoro::Task<bool> confirmOwner(QString userId, QString userName);
    QCoro::Task<> showPosted(PublishRsp rsp, CurSelectedIncidentInfo selection, bool logAttached);
    // The session log's attachment, read off the event loop; none when it is missing or too large.
    QCoro::Task<std::optional<PublishAttachment>> sessionLogAttachment(QString path);

    QString m_connectionId;
    PublishServices m_services;
    DialogCloser<bool> m_close;
    PublishPageState m_state;
    CVTextField* m_headline;
    CVTextField* m_message;
    QToolButton* m_attachments;
    bool m_posting = false;
};
