#pragma once

#include <QList>
#include <QString>

// A physical interface of a device.
struct InterfaceInfo {
    QString id;
    QString name;
};

// A device with its physical interfaces.
struct DevWithIntf {
    QString id;
    QString name;
    QList<InterfaceInfo> intfs;
};
