#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "tests/support/fake_platform.h"
#include "tests/support/server_data_fixture.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/view/connection/login_material_services.h"
#include "varnel/widget/cv/dialog_entry.h"

class CVTextField;
class TableView;

// The login-material screens over a shown window, against the Hubdeck test server with two
// tenants, their lists loaded as after a login.
class LoginMaterialFixture : public ServerDataFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    LoginMaterialServices services();

    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    QString topTitle() const { return top() ? UiProbe::dialogTitle(top()) : QString(); }
    bool waitForTop(const QString& title) const;
    // The title bar's close button of the top dialog.
    void pressClose() const;
    // Waits for a box of this title with this text and presses the button.
    void answer(const QString& title, const QString& text, const QString& button = QStringLiteral("OK"));

    // The shown one: a rebuilt form's old fields linger hidden until they are deleted.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        QWidget* dialog = top();
        if (!dialog)
            return nullptr;
        for (T* found : dialog->findChildren<T*>(name)) {
            if (found->isVisibleTo(dialog))
                return found;
        }
        return nullptr;
    }
    // Replaces a field's text as the user would: selects all and types.
    void type(const QString& field, const QString& text) const;
    QString fieldText(const QString& field) const;
    // Runs a drop-down's entry.
    void choose(const QString& dropdown, int index) const;

    TableView* table() const;
    QStringList column(const QString& key) const;
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const;
    // Right-clicks the row and gives the texts of the menu that opens.
    QStringList rightClickRow(int row) const;
    void chooseMenu(const QString& text) const;

    template <typename T>
    std::optional<T> resultOf(QCoro::Task<std::optional<T>>& task)
    {
        EXPECT_TRUE(waitUntil([&task] { return task.isReady(); }));
        return task.isReady() ? awaitTask(std::move(task)) : std::nullopt;
    }

    QList<HubdeckRequest> requestsTo(const QString& prefix) const;

    std::unique_ptr<QWidget> window;
    std::unique_ptr<TenantDomainMgr> domains;
    ScriptedFileDialogs files;
    WebScope selected;
};

// A manager dialog a test opens: the window's going closes what is still open, and the
// dialog's task then ends.
template <typename Result>
class ManagerPageFixture : public LoginMaterialFixture {
protected:
    void TearDown() override
    {
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        LoginMaterialFixture::TearDown();
    }

    std::optional<QCoro::Task<Result>> task;
};
