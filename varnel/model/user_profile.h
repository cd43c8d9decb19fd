#pragma once

#include <QString>

// The logged-in user's profile for the user menu.
struct UserProfile {
    QString avatar; // a data URL, its image bytes in Base64 after "base64,"
    QString email;
    QString phoneNumber;
    QString department;
    QString description;
    QString expireDate; // local "yyyy-MM-dd h:mm:ss AP", or "Unlimited"

    bool operator==(const UserProfile&) const = default;
};
