#pragma once

#include <QString>
#include <QWidget>

// A row of a menu that only shows a text: black 14 pt, 8 px from each side, optionally between
// two rules. It takes no input.
class TextDivider : public QWidget {
public:
    TextDivider(qreal height, const QString& text, bool rules, const QString& tooltip = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    bool rules() const { return m_rules; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_height;
    QString m_text;
    bool m_rules;
};
