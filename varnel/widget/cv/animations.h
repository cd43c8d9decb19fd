#pragma once

#include <chrono>

// Whether the kit's transitions run: on in the client, off in tests and screenshots, where a
// control then shows its end state at once.
class Animations {
public:
    static bool enabled();
    static void setEnabled(bool on);

    // The duration to animate over: the given one, or none while animations are off.
    static std::chrono::milliseconds duration(std::chrono::milliseconds full);
};
