#pragma once

#include <QWidget>

// One line of text that ends in an ellipsis where the room ends.
class ElidedLabel : public QWidget {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Whether the text is cut at the present width.
    bool isElided() const;

    QSize sizeHint() const override;
    // The width a text needs in a font, rounded up, so that it is never cut in that much room.
    static int widthOf(const QString& text, const QFont& font);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
