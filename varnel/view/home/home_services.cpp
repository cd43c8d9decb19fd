/*
 * Opens the login page, with a given form or the saved settings, and starts the pending
 * connections when it closes.
 */
#include "varnel/view/home/home_services.h"

#include <QPointer>
#include <QWidget>

#include "varnel/util/guarded_task.h"

void openLoginPage(const HomeServices& services, QWidget* context, LoginModel form)
{
    const QPointer<QWidget> page(context);
    // Copied into the callback, which runs later and so must not lean on the services reference.
    auto addNewConnection = services.addNewConnection;
    services.loginPage.open(context, std::move(form), [page, addNewConnection] {
        if (page)
            spawnGuarded(addNewConnection(page));
    });
}

void openSavedLoginPage(const HomeServices& services, QWidget* context)
{
    LoginModel form(services.loginServices);
    form.fromConfig(services.config, services.log);
    openLoginPage(services, context, std::move(form));
}
