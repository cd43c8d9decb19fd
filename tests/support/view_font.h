#pragma once

#include <ostream>

#include <QString>

class TerminalViewController;

// The font a terminal view controller gives its views, for comparing in tests.
struct ViewFont {
    QString family;
    int weight;
    double size;

    bool operator==(const ViewFont&) const = default;

    static ViewFont of(const TerminalViewController& controller);
};

std::ostream& operator<<(std::ostream& out, const ViewFont& font);
