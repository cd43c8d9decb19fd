#include "varnel/net/web_rsp.h"

#include "varnel/net/transport_failure.h"

bool WebRsp::isCertError() const
{
    return errorMessage && errorMessage->contains(TransportFailure::certificateVerifyFailed());
}
