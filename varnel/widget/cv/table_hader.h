#pragma once

#include <QString>

// One column of a table: its title, the key of each row's value for it, and its share of the
// width (0: the width of its content).
struct TableHader {
    QString title;
    QString key;
    int flex = 0;
};
