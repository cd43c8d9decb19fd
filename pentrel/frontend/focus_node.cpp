#include "pentrel/frontend/focus_node.h"

void FocusNode::detach(QWidget* widget)
{
    if (m_widget == widget)
        m_widget = nullptr;
}

void FocusNode::requestFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}
