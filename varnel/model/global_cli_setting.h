#pragma once

#include <QList>

#include "varnel/model/decode_challenge_rule.h"

// The domain-wide CLI options that a connection carries in memory.
struct GlobalCliSetting {
    QList<DecodeChallengeRule> decodeChallengeRule;
};
