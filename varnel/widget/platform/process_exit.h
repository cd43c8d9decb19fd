#pragma once

// Ends the client with an exit code.
class ProcessExit {
public:
    virtual ~ProcessExit() = default;
    virtual void exit(int code) = 0;
};

// Ends the event loop, which ends the process as soon as the caller returns to it: what runs at
// the end (log flush, child processes ended) still runs.
class EventLoopExit final : public ProcessExit {
public:
    void exit(int code) override;
};
