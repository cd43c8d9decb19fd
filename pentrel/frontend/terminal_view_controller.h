#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "pentrel/frontend/focus_node.h"

class QKeyEvent;

// The settings of one terminal view. Its owner changes the fields and then calls
// notifyListeners(), which the views showing it follow.
class TerminalViewController : public QObject {
    Q_OBJECT
public:
    // Asked first about every key event; only true lets the terminal have the key.
    using KeyCallback = std::function<bool(const QKeyEvent& event)>;

    explicit TerminalViewController(QObject* parent = nullptr);

    bool lineNumberVisible() const { return m_lineNumberVisible; }
    void setLineNumberVisible(bool visible) { m_lineNumberVisible = visible; }
    const QString& fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family) { m_fontFamily = family; }
    // 100..900 in steps of 100.
    int fontWeight() const { return m_fontWeight; }
    void setFontWeight(int weight) { m_fontWeight = weight; }
    // In logical pixels.
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    FocusNode& focusNode() { return m_focusNode; }
    const KeyCallback& onKey() const { return m_onKey; }
    void setOnKey(KeyCallback callback) { m_onKey = std::move(callback); }

    // Whether the key may go to the terminal: true without a callback.
    bool lets(const QKeyEvent& event) const { return !m_onKey || m_onKey(event); }

    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    bool m_lineNumberVisible = true;
    QString m_fontFamily;
    int m_fontWeight = 400;
    double m_fontSize = 14;
    FocusNode m_focusNode;
    KeyCallback m_onKey;
};
