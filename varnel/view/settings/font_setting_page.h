#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include "varnel/view/settings/font_setting_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class Config;
class ConnectionMgr;
class FontChoiceList;
class FontList;
class QLabel;
class QVBoxLayout;
class TextCheckBox;

// The modal page in which the user picks the font of the session terminals, and whether the
// compare areas under them use it too.
class FontSettingPage : public QWidget {
public:
    struct Services {
        Config& config;
        FontList& fontList;
        ConnectionMgr& connections;
    };

    // Opens the page over the context's window; its lists fill 100 ms later. Completes once it
    // has closed.
    static QCoro::Task<> show(QWidget* context, Services services);

    // The page over a state as it stands; show() loads the lists into it.
    FontSettingPage(Services services, FontSettingPageState state, DialogCloser<bool> close);

    const FontSettingPageState& state() const { return m_state; }
    // The page in the kit's dialog frame, with its buttons.
    QWidget* framed();

    void onPressedOk();
    void onPressedCancel();

private:
    // The families from the font list, then the saved settings; an error goes to the error hooks
    // and leaves the settings unread.
    static QCoro::Task<> load(QPointer<FontSettingPage> page);
    void choose(int FontSettingPageState::*field, int row);
    void onCheckChanged(bool checked);
    void placeCheckBox();
    void rebuild();

    Services m_services;
    FontSettingPageState m_state;
    DialogCloser<bool> m_close;
    FontChoiceList* m_families;
    FontChoiceList* m_styles;
    FontChoiceList* m_sizes;
    QLabel* m_sample;
    QVBoxLayout* m_layout;
    TextCheckBox* m_compareBox = nullptr;
};
