#pragma once

#include <exception>
#include <vector>

#include <QString>

#include "pentrel/input/keytab_token.h"

// A key table line that cannot be split into tokens.
class TokenizeError : public std::exception {};

// The tokens of a key table text, line by line. Lines that are neither a "keyboard " nor a
// "key " line, and everything from a "#" on, give no tokens.
std::vector<KeytabToken> tokenize(const QString& source);
