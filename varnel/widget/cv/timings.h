#pragma once

#include <chrono>

// The client's delays stay named constants where they are used; they all pass through here, so
// that tests can run five seconds of a toast in a fraction of that.
class Timings {
public:
    static std::chrono::milliseconds scaled(std::chrono::milliseconds delay);

    // 1 in the client; tests choose a smaller factor.
    static double scale();
    static void setScale(double factor);
};
