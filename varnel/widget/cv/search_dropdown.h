#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "varnel/widget/cv/decorated_box.h"

class QLineEdit;
class SearchDropdownModel;
class SearchTextField;

struct SearchDropdownOptions {
    // The magnifier at the field's start.
    bool enableSearch = true;
    // The list's width; the field's width minus 4 without it.
    std::optional<int> listWidth{};
    // The keyboard's row in the list; without it the arrow keys and Enter leave the list alone.
    SearchDropdownModel* model = nullptr;
    // Enter in the field; without it, Enter with no keyboard row keeps the list open and with one
    // closes it.
    std::function<void(const QString& text)> onSubmitted{};
};

// A one-line search field whose list drops down under it while the field has the focus. The owner
// builds the list and runs the search; the drop-down searches half a second after the last
// keystroke and once after it is first shown, and moves through and chooses rows by keys.
class SearchDropdown : public QWidget {
public:
    using ListBuilder = std::function<QWidget*()>;
    // Puts what a search found where the list builder reads it.
    using Results = std::function<void()>;
    // Runs a search; its results are shown only while no newer search has started.
    using Search = std::function<QCoro::Task<Results>()>;

    SearchDropdown(ListBuilder listBuilder, std::function<void()> onClear, Search onSearch, const QString& placeholder,
                   SearchDropdownOptions options = {}, QWidget* parent = nullptr);
    ~SearchDropdown() override;

    SearchTextField* field() const { return m_field; }
    QLineEdit* lineEdit() const;
    QString text() const;
    // The owner's change of the text: no search starts for it.
    void setText(const QString& text);
    // Searches at once, as after a pause in typing (an owner whose clear button means a new search).
    void searchNow();

    bool isListShown() const { return m_overlay != nullptr; }
    // Builds the shown list again, after the owner's data changed outside a search.
    void refresh() { redrawList(); }
    // The list's box in the window, or null while it is hidden.
    QWidget* listBox() const;
    // What the builder made at the last redraw, or null.
    QWidget* listContent() const { return m_content; }

    static constexpr int maxListHeight = 300;
    static constexpr std::chrono::milliseconds searchDelay{500};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onInput();
    void setInputEndTimer();
    QCoro::Task<> search();
    bool onKey(QKeyEvent* event);
    void submit();
    void clear();
    void showDropdown();
    void hideDropdown();
    void redrawList();
    void placeList();

    ListBuilder m_listBuilder;
    std::function<void()> m_onClear;
    Search m_onSearch;
    SearchDropdownOptions m_options;
    QPointer<SearchDropdownModel> m_model;
    SearchTextField* m_field;
    QPointer<DecoratedBox> m_overlay;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_window;
    QTimer m_searchTimer;
    int m_searches = 0;
    bool m_firstRefresh = true;
};
