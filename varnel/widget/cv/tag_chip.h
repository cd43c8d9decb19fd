#pragma once

#include <QWidget>

// The look of a tag: one line of text on light blue in a darker blue rounded frame.
class TagChip : public QWidget {
    Q_OBJECT
public:
    explicit TagChip(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QColor fillColor();
    static QColor frameColor();
    static constexpr int minimumChipWidth = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
