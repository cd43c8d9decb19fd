#pragma once

#include <exception>
#include <vector>

#include "pentrel/input/keytab.h"
#include "pentrel/input/keytab_token.h"

// Tokens that do not form a key table: an unknown key name or condition, or tokens out of order.
class ParseError : public std::exception {};

class KeytabParser {
public:
    explicit KeytabParser(std::vector<KeytabToken> tokens) : m_tokens(std::move(tokens)) {}

    Keytab parse();

private:
    const KeytabToken* peek() const;
    const KeytabToken& take(KeytabTokenType expected);
    void parseName(Keytab& keytab);
    void parseKeyDefine(Keytab& keytab);

    std::vector<KeytabToken> m_tokens;
    std::size_t m_pos = 0;
};
