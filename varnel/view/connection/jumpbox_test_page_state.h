#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QString>
#include <QTime>
#include <QTimer>

#include "varnel/autologin/auto_login_frame.h"
#include "varnel/autologin/login_context.h"
#include "varnel/model/jumpbox.h"
#include "varnel/view/connection/jumpbox_test_client.h"

class Config;
class Loger;

enum class TestConnStatus { TEST_INIT, TEST_CONNECTED, TEST_CONNECT_FAILED, TEST_DICONNECTD, TEST_TIMEOUT, TEST_COMPLETE };

// One connection test of a jumpbox: plink to the jump host, the jumpbox's login script answering
// its prompts, and a time-stamped line per step; each step may take the configured time at most.
class JumpboxTestPageState {
public:
    // Asks the user about plink's host-key warning; true lets plink go on.
    using HostKeyQuestion = std::function<QCoro::Task<bool>(QString warning)>;
    using Clock = std::function<QTime()>;

    struct Services {
        Config& config;
        Loger& log;
        JumpboxTestClient::Factory clients;
        HostKeyQuestion askHostKey;
        std::function<void()> onChanged = {};
        Clock clock = [] { return QTime::currentTime(); };
    };

    static constexpr int kDefaultTimeout = 10;
    // QTimer counts milliseconds in an int.
    static constexpr int kMaxTimeout = 86400;

    JumpboxTestPageState(const Jumpbox& jumpbox, Services services);
    ~JumpboxTestPageState();
    JumpboxTestPageState(const JumpboxTestPageState&) = delete;
    JumpboxTestPageState& operator=(const JumpboxTestPageState&) = delete;

    void initState();
    // Ends the test for good: nothing more is written, and plink is gone when it completes. Only
    // the first call disconnects.
    QCoro::Task<> close();

    const QString& log() const { return m_log; }
    TestConnStatus status() const { return m_status; }
    bool success() const { return m_success; }
    int timeout() const { return m_timeout; }
    const QString& outputPrefix() const { return m_outputPrefix; }
    bool timerActive() const { return m_timer.isActive(); }
    bool askingHostKey() const { return m_askingHostKey; }

    // "hh:mm:ss" on the 12-hour clock without a marker, which Qt's formats cannot give.
    static QString clockText(const QTime& time);

private:
    void appendResult(const QString& text);
    void onMessage(int level, const QString& text);
    void onConnected(bool ok, const QString& text);
    void onError(int code, const QString& text);
    void onDisConnected();
    bool onOutputCommand(const QString& command, const LoginContext& context);
    QString stepLine(const QString& command, const ExpectItem& item);
    QCoro::Task<> askHostKey(QString warning);
    void resetTimer();
    void startTimer(int seconds);
    void onTimer();
    void checkTestResult();

    Jumpbox m_jumpbox;
    Services m_services;
    QString m_log;
    TestConnStatus m_status = TestConnStatus::TEST_INIT;
    bool m_success = false;
    int m_timeout = kDefaultTimeout;
    QString m_outputPrefix;
    // The output after the last line end, so that a prompt split over two reads is seen whole.
    QString m_tail;
    // Output since the last host-key answer, for the warning shown with the question.
    QString m_recent;
    bool m_askingHostKey = false;
    bool m_closed = false;
    QTimer m_timer;
    std::unique_ptr<AutoLoginFrame> m_autoLoginFrame;
    std::unique_ptr<JumpboxTestClient> m_client;
    // Declared last, so it goes first: callbacks of a client on its way out find it expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
