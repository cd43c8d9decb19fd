#pragma once

class QProcess;

// Prepares a process before its start: it runs in a new session with no controlling terminal (so
// console prompts of plink and puttygen come through its pipes, never the user's terminal), and it
// is killed when the client dies, so no child outlives us.
void guardChildProcess(QProcess& process);
