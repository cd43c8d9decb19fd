#pragma once

#include <functional>

#include <QSet>
#include <QString>

// Which nodes of a tree are checked, by key. It tells nobody of a change; the tree draws itself
// again after the user's, and the page after its own.
class CheckBoxController {
public:
    using Changed = std::function<void(const QString& key, bool checked)>;

    explicit CheckBoxController(Changed onChanged = {});

    bool isNodeSelected(const QString& key) const;
    // Checks or unchecks the key and tells whether it was checked before; runs no callback.
    bool setNodeSelected(const QString& key, bool checked);

    const QSet<QString>& checkedKeys() const { return m_checked; }
    const Changed& onChanged() const { return m_onChanged; }

private:
    QSet<QString> m_checked;
    Changed m_onChanged;
};
