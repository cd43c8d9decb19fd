/*
 * Carries the modulus and exponent of a public key reply.
 */
#pragma once

#include <QString>

#include "varnel/net/web_rsp.h"

struct RspGetPublicKey : WebRsp {
    QString modulus;
    QString exponent;
};
