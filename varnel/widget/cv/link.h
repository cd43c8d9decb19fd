#pragma once

#include <functional>
#include <optional>

#include <QAbstractButton>

struct LinkOptions {
    // Only colours the link; the link does not open it.
    std::optional<QString> target{};
    // The caption is cut to this many characters and "...".
    std::optional<int> maxLength{};
    // Without it the link cannot be pressed.
    std::function<void()> onPressed{};
};

// A text button: its caption in the primary colour when it does something or names a target,
// grey otherwise, on one line that ends in an ellipsis where the room ends.
class Link : public QAbstractButton {
public:
    explicit Link(const QString& text, LinkOptions options = {}, QWidget* parent = nullptr);

    // The caption's colour.
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
