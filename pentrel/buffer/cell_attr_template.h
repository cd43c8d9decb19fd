#pragma once

#include "pentrel/buffer/cell.h"
#include "pentrel/buffer/cell_attr.h"

// The terminal's current attributes, given to the cells it writes and erases, with the form a
// cell stores them in made once per change.
class CellAttrTemplate {
public:
    const CellAttr& attr() const { return m_attr; }
    const Cell::Packed& packed() const { return m_packed; }
    void setAttr(const CellAttr& attr);
    void reset() { setAttr(CellAttr{}); }

private:
    CellAttr m_attr;
    Cell::Packed m_packed = Cell::pack(CellAttr{});
};
