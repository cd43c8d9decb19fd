#pragma once

#include <QString>

// What a tag chip shows of a tag kept on the server, as plain values.
struct CVTagInfo {
    QString id{};
    // Made by a user; the others are made by the platform.
    bool manual = true;
    QString name{};
    QString description{};
    QString creator{};
    // Already written for people to read.
    QString createTime{};
};
