/*
 * Packs attributes when they change, so writing a cell needs no packing.
 */
#include "pentrel/buffer/cell_attr_template.h"

void CellAttrTemplate::setAttr(const CellAttr& attr)
{
    m_attr = attr;
    m_packed = Cell::pack(attr);
}
