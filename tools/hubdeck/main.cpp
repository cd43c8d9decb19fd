#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_device_data.h"
#include "tests/support/hubdeck_incidents.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"

// Runs the Hubdeck test server on 127.0.0.1 with its default and login routes and a user's tenants
// with their (at first empty) lists, incidents and device data until it is stopped
// (or for --seconds), printing its port and every request it answers.
int main(int argc, char** argv)
{
    // The passwords it returns go through the package's crypto library.
    if (qEnvironmentVariableIsEmpty("VARNEL_ASSETS_DIR"))
        qputenv("VARNEL_ASSETS_DIR", VARNEL_PACKAGE_DIR "/resources/");
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Hubdeck test server");
    parser.addHelpOption();
    parser.addOption({"tls", "Serve HTTPS with a certificate made now."});
    parser.addOption({"port", "Port to listen on (default: any free one).", "port", "0"});
    parser.addOption({"seconds", "Stop after this many seconds (default: never).", "seconds", "0"});
    parser.process(application);

    HubdeckServer server(parser.isSet("tls") ? HubdeckServer::Scheme::https : HubdeckServer::Scheme::http);
    const HubdeckLogin login(server);
    HubdeckData data = HubdeckData::twoTenants();
    data.install(server, login.apiPath({}));
    HubdeckIncidents incidents;
    incidents.install(server, data, login.apiPath({}));
    HubdeckDeviceData deviceData;
    deviceData.install(server, login.apiPath({}));
    if (!server.start(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value("port")));
        return 1;
    }
    std::printf("PORT=%d\nURL=%s\nLOGIN=%s\n", server.port(), qPrintable(server.baseUrl()),
                qPrintable(login.users.firstKey()));
    std::fflush(stdout);

    QTimer echo;
    qsizetype shown = 0;
    QObject::connect(&echo, &QTimer::timeout, [&] {
        for (; shown < server.requests().size(); ++shown) {
            const HubdeckRequest& request = server.requests().at(shown);
            std::printf("%s %s\n", request.method.constData(), request.target.constData());
        }
        std::fflush(stdout);
    });
    echo.start(100);
    const int seconds = parser.value("seconds").toInt();
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return application.exec();
}
