#pragma once

#include <string>

// A login challenge: a random code enciphered with the RSA public key the device was given
// (PKCS #1 v1.5, standard Base64), as devices that want challenge-response print it.
struct Challenge {
    std::string code;
    std::string text;
};

// Empty code and the reason in text on failure.
Challenge makeChallenge(const std::string& publicKeyFile);
