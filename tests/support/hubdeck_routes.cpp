#include "tests/support/hubdeck_server.h"

#include "tests/support/hubdeck_command_routes.h"

// The server's default behaviour: a well-behaved Hubdeck. Tests override single routes.
void HubdeckServer::installDefaultRoutes()
{
    route(
        "POST", "/admin/getPublicKey",
        [](const HubdeckRequest&) {
            return HubdeckReply::ok({rsaKey().exponentHex().toStdString(), rsaKey().modulusHex().toStdString()});
        },
        Access::open);
    installCommandRoutes(*this);
}
