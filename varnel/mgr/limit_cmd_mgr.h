#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

class Loger;
class WebClient;

// The platform's command filter: which commands are worth collecting. Empty lists filter nothing.
class LimitCmdMgr {
public:
    LimitCmdMgr(WebClient& web, Loger& log);

    const QStringList& include() const { return m_include; }
    const QStringList& exclude() const { return m_exclude; }
    const QStringList& startWith() const { return m_startWith; }
    void setLists(QStringList include, QStringList exclude, QStringList startWith);

    // None on success, else the error text; a failure keeps the earlier lists.
    QCoro::Task<std::optional<QString>> query();
    bool isUnknownCmd(const QString& command) const;
    QString makeRuleMessage() const;

private:
    WebClient& m_web;
    Loger& m_log;
    QStringList m_include;
    QStringList m_exclude;
    QStringList m_startWith;
};
