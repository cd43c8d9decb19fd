#pragma once

#include <functional>

#include <QCoro/QCoroTask>

#include "varnel/widget/cv/cv_text_field.h"

// The whole-number field of the automation's run setting: digits only, 60 wide. Every edit gives
// the owner the number (0 for an empty field); a number outside the minimum and maximum is first
// refused with a warning and replaced by the bound it passed.
class IntergerTextField : public CVTextField {
    Q_OBJECT
public:
    IntergerTextField(int value, std::function<void(int value)> onChanged, bool enabled, int max, int min = 0,
                      QWidget* parent = nullptr);

    // The check of one edit, awaited by the field; public so that a test can drive it.
    QCoro::Task<> onEdited(QString text);

    static QString rangeMessage(int min, int max);

    static constexpr int fieldWidth = 60;

private:
    std::function<void(int)> m_onChanged;
    int m_max;
    int m_min;
};
