#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The keyboard focus of one terminal view, held by its controller so that screens can give the
// view the focus without knowing the widget. The view that shows the controller attaches itself.
class FocusNode : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void attach(QWidget* widget) { m_widget = widget; }
    void detach(QWidget* widget);
    void requestFocus();
    bool hasFocus() const { return m_widget && m_widget->hasFocus(); }

private:
    QPointer<QWidget> m_widget;
};
