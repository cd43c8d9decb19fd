#pragma once

#include <vector>

// Tab stops by column.
class Tabs {
public:
    // A stop at every fourth column from 0 up to 1020.
    void reset();
    void setAt(int column);
    void clearAll();
    bool isStop(int column) const;

private:
    std::vector<bool> m_stops;
};
