/*
 * Puts the connection name first, then only an IP line for a local session, or the device,
 * management address, tenant and domain for any other.
 */
#include "varnel/view/home/connection_tooltip.h"

#include "varnel/model/connection_data.h"

QString connectionTooltip(const ConnectionData& data)
{
    const DeviceSetting& device = data.stDeviceSetting;
    QString text = "Connection Name: " + data.name + '\n';
    if (data.isLocal)
        return text + "IP: " + device.manageIp;
    return text + "Device Name: " + device.hostname + "\nManagement IP: " + device.manageIp + "\nTenant: " +
           data.tenantName + "\nDomain: " + data.domainName;
}
