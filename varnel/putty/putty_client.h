#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "pentrel/utli/utf8_decoder.h"
#include "varnel/putty/conn_protocol.h"
#include "varnel/putty/putty_client_status.h"
#include "varnel/putty/putty_conn_option.h"
#include "varnel/putty/session_services.h"
#include "varnel/putty/stream_processor.h"

class QProcess;

// The named arguments of a PuttyClient.
struct PuttyClientOptions {
    std::function<void()> onStatusChanged = {};
    std::optional<bool> preferKnownHostkeys = {};
    // Used only when above 0.
    std::optional<int> secondsTimeout = {};
};

// One plink process for one connection: its command line, its two output streams turned into
// levelled messages (0 our notice, 1 output, 2 error, 3 fatal error), input and terminal size
// on its standard input, the connect time-out, and the kill on disconnect.
class PuttyClient : public QObject {
    Q_OBJECT
public:
    using ConnectedCallback = std::function<void(bool ok, const QString& text)>;
    using DisconnectedCallback = std::function<void()>;
    using ErrorCallback = std::function<void(int code, const QString& text)>;
    using MessageCallback = std::function<void(int level, const QString& text)>;

    using Options = PuttyClientOptions;

    static constexpr int defaultSecondsTimeout = 60;
    static constexpr int killWaitMs = 5000;
    static constexpr int outputDelayMs = 1;

    PuttyClient(SessionServices services, ConnProtocol protocol, ConnectedCallback onConnected,
                DisconnectedCallback onDisconnected, ErrorCallback onError, MessageCallback onMessage,
                Options options = {});
    ~PuttyClient() override;

    // A missing port is the protocol's own; the user is replaced only when one is given.
    QCoro::Task<bool> connect(QString host, std::optional<QString> keyText = {}, std::optional<QString> password = {},
                              std::optional<int> port = {}, std::optional<QString> user = {});
    QCoro::Task<bool> reconnect(std::optional<PuttyConnOption> option = {});
    void setConnectOption(const PuttyConnOption& option);
    QCoro::Task<bool> disconnect();

    // Input for the device; dropped unless connected.
    void send(const QString& text);
    // Raw bytes to plink's standard input.
    void write(const QString& text);
    void setTermSize(int columns, int rows);
    void sendTerminalSize();

    QStringList getPlinkParameters() const;
    // Throws std::runtime_error "cann't find path of plink" when there is none.
    static QString getPlinkExePath();
    void clearKeyFile();

    PuttyClientStatus status() const { return m_status; }
    ConnProtocol protocol() const { return m_protocol; }
    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    bool waitingUser() const { return m_waitUser; }
    bool waitingPassword() const { return m_waitPassword; }
    // The running plink's process id, 0 when there is none.
    qint64 processId() const;

Q_SIGNALS:
    void exitWaiterCompleted(int code);

private:
    QCoro::Task<bool> connectStep();
    void setStatus(PuttyClientStatus status);
    void dispatch(int level, const QString& text);
    void onConnectResult(bool ok, const QString& text);
    void onErrorPath(int code, const QString& text);
    // A user-name or else a password marker sets its wait flag and is removed.
    void takePromptMarker(QString& text);
    void onStdout(const QString& chunk);
    void onStderrPiece(const QString& piece);
    void startConnectTimer();
    void onConnectTimeout();
    void wireProcess(QProcess* process);
    void onProcessExit(QProcess* process, int exitCode);
    void completeExitWaiter(int code);
    void defer(std::function<void()> step);
    void runDeferred();
    void killProcess();

    void logDebug(const QString& text) const;
    void logError(const QString& text) const;
    QString suffix() const;

    SessionServices m_services;
    ConnectedCallback m_onConnected;
    DisconnectedCallback m_onDisconnected;
    ErrorCallback m_onError;
    MessageCallback m_onMessage;
    std::function<void()> m_onStatusChanged;
    std::optional<bool> m_preferKnownHostkeys;

    ConnProtocol m_protocol;
    QString m_host;
    int m_port = 22;
    QString m_keyFile;
    QString m_keyText;
    QString m_user;
    QString m_password;
    int m_secondsTimeout = defaultSecondsTimeout;
    std::optional<int> m_columns;
    std::optional<int> m_rows;
    PuttyClientStatus m_status = PuttyClientStatus::emInit;
    bool m_waitUser = false;
    bool m_waitPassword = false;

    QProcess* m_process = nullptr;
    qint64 m_processId = 0;
    Utf8Decoder m_stdoutDecoder;
    Utf8Decoder m_stderrDecoder;
    StreamProcessor m_stderrProcessor;
    QTimer m_connectTimer;
    QTimer m_killWaitTimer;
    bool m_exitWaiterPending = false;
    bool m_exitWaiterDone = false;
    // Output chunks and the exit, in arrival order, each handled shortly after it arrived.
    std::deque<std::function<void()>> m_deferred;
    QTimer m_deferTimer;
    // Cleared first thing in the destructor; coroutines check it after each co_await.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
