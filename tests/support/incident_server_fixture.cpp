/*
 * Adds the incident and device data to the base fixture's server, which must be set up first.
 */
#include "tests/support/incident_server_fixture.h"

void IncidentServerFixture::SetUp()
{
    ServerDataFixture::SetUp();
    incidents.install(*server, data);
    deviceData.install(*server);
    web->setTenantDomain("T1", "D1");
}

nlohmann::ordered_json IncidentServerFixture::bodyOf(const QString& path) const
{
    return only(path).bodyJson();
}
