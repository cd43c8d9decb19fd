#pragma once

#include <exception>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QTcpSocket>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "varnel/model/login_status.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/main_channel.h"

// One instance of the client inside the test process: its own log, login state, a runner that
// answers foregroundWindow and counts the calls, its main channel and its started hand-over
// server. Instances it would start are recorded instead. The instances of one test share its data
// folder, as instances of one desktop user do.
class TestInstance {
public:
    explicit TestInstance(const FileSys& fileSys, const QString& loggedInUser = {});

    CapturedLog capture;
    ChannelMessenger messenger;
    LoginStatus loginStatus;
    MainChannel mainChannel;
    IpcServer server;
    int foregroundCalls = 0;
    QList<QStringList> started;
};

// A launch URL for the user, with a ticket.
QString launchUrl(const QString& userId);

// The connections the server's summary lines of the log say it rejected for the reason (any
// reason when empty), and how many such lines there are.
int rejectedFor(const QString& log, const QString& reason = {});
int rejectLines(const QString& log);

// Connections to the port that are open and send nothing.
std::vector<std::unique_ptr<QTcpSocket>> openIdleConnections(quint16 port, int count);

// Waits for the task and gives what it threw.
template <typename T>
std::exception_ptr waitForError(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Whether the task threw an E.
template <typename E, typename T>
bool throwsA(QCoro::Task<T> task)
{
    const std::exception_ptr error = waitForError(std::move(task));
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}
