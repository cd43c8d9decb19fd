#pragma once

#include <memory>

class Loading;
class QWidget;

// The busy indicator of a page's long operation, which the user may close by a click outside;
// the operation then stops at its next check and shows nothing more.
class CancellableBusy {
public:
    explicit CancellableBusy(QWidget* context);
    ~CancellableBusy();
    CancellableBusy(const CancellableBusy&) = delete;
    CancellableBusy& operator=(const CancellableBusy&) = delete;

    // The user has closed the indicator.
    bool cancelled() const;
    // Closes the indicator, when it is still open.
    void end();

private:
    std::shared_ptr<Loading> m_loading;
};
