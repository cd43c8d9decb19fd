#pragma once

#include <QString>

// One challenge-response rule of a domain: how a device's challenge looks and how to answer it.
struct DecodeChallengeRule {
    QString challengeFormat;
    QString challengeResponse;
};
