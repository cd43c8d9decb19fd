#pragma once

#include <cstddef>
#include <vector>

#include <QString>
#include <QStringList>

#include <vterm.h>

// The reference terminal's screen layer fed with bytes, keeping the lines that scroll off the
// screen in a ring of its own, as an application of the library does (the library keeps none).
class VtermReference {
public:
    VtermReference(int rows, int columns, int scrollbackLines);
    ~VtermReference();

    VtermReference(const VtermReference&) = delete;
    VtermReference& operator=(const VtermReference&) = delete;

    void write(const char* bytes, std::size_t size);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    bool altScreen() const { return m_altScreen; }
    int scrollbackCount() const { return m_scrollbackCount; }
    // Oldest first, trailing blanks dropped.
    QString scrollbackText(int index) const;
    QString rowText(int row) const;
    // The runs of cells whose attributes are not the defaults, such as "0-4 fg=red bold".
    QString rowAttributes(int row) const;
    int cursorRow() const;
    int cursorColumn() const;

private:
    static int pushLine(int columns, const VTermScreenCell* cells, void* self);
    static int setTermProp(VTermProp prop, VTermValue* value, void* self);
    QString cellsText(const VTermScreenCell* cells) const;

    int m_rows;
    int m_columns;
    int m_scrollbackLines;
    VTerm* m_vterm;
    VTermScreen* m_screen;
    VTermScreenCallbacks m_callbacks{};
    bool m_altScreen = false;
    std::vector<VTermScreenCell> m_scrollback;
    int m_scrollbackHead = 0;
    int m_scrollbackCount = 0;
};
