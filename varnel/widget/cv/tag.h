#pragma once

#include <functional>

#include <QTimer>

#include "varnel/widget/cv/cv_tag_info.h"
#include "varnel/widget/cv/tag_chip.h"

class QToolButton;

// One tag as a chip with its name cut to the given length and everything about it in a tooltip.
// A manual tag that may be deleted shows a close button once the mouse has rested on it 300 ms.
class Tag : public TagChip {
    Q_OBJECT
public:
    Tag(CVTagInfo tag, int maxLabelLength, std::function<void()> onDelete = {}, QWidget* parent = nullptr);

    const CVTagInfo& tag() const { return m_tag; }
    QToolButton* closeButton() const { return m_close; }
    bool showsCloseButton() const { return m_closeButton; }

    // The five lines of the tooltip.
    static QString tooltipOf(const CVTagInfo& tag);

    static constexpr int closeAfterMs = 300;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool reactsToHover() const;
    void setCloseButton(bool shown);

    CVTagInfo m_tag;
    std::function<void()> m_onDelete;
    QToolButton* m_close = nullptr;
    QTimer m_hoverTimer;
    bool m_hovering = false;
    bool m_closeButton = false;
};
