#pragma once

#include <functional>

#include <QRegularExpression>
#include <QString>

// What a text field lets in: applied to every edit, typed or pasted, before it is accepted; what
// it leaves out is dropped without a word.
struct InputFilter {
    std::function<QString(const QString& text)> apply;

    // Only the characters 0 to 9.
    static InputFilter digitsOnly();
    // Only the parts of the text that match the pattern (digits and dots for an address, say).
    static InputFilter allow(const QRegularExpression& pattern);

    // The text through every filter in turn.
    static QString applyAll(const QList<InputFilter>& filters, QString text);
};
