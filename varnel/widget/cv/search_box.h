#pragma once

#include <functional>

#include <QWidget>

class QLineEdit;
class QToolButton;

// The rounded search field above a filtered list: the search icon, the field, and a clear button
// while there is text. Enter and the clear button report the text; typing alone reports nothing
// (owners that filter while typing listen to the field).
class SearchBox : public QWidget {
public:
    SearchBox(const QString& hint, std::function<void(const QString& text)> onSubmitted, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    QString text() const;
    void setText(const QString& text);

    static constexpr int boxHeight = 34;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clear();

    QLineEdit* m_field;
    QToolButton* m_clear;
    std::function<void(const QString&)> m_onSubmitted;
    bool m_shown = false;
};
