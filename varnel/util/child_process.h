#pragma once

#include <QCoro/QCoroTask>

class QProcess;

// Prepares a process before its start: it runs in a new session with no controlling terminal (so
// console prompts of plink and puttygen come through its pipes, never the user's terminal), and it
// is killed when the client dies, so no child outlives us.
void guardChildProcess(QProcess& process);

// After QProcess::start: resumes once the process runs (true) or could not be started (false),
// without holding up the event loop meanwhile. Its signals may have been delivered by then, so it
// is wired before it is started. A process deleted while this waits never resumes it.
QCoro::Task<bool> awaitStart(QProcess* process);

// Lets go of a process that may still run: it is killed and deleted once the event loop has seen
// it end, so nobody waits for it.
void dropProcess(QProcess* process);
