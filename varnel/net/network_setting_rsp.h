#pragma once

#include <memory>

#include <QList>

#include "varnel/model/jumpbox.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/net/web_rsp.h"

// Lists of one domain, their passwords and pass phrases already deciphered.
struct JumpboxRsp : WebRsp {
    QList<std::shared_ptr<Jumpbox>> jumpboxes;
};

struct NsSshPrivateKeyRsp : WebRsp {
    QList<std::shared_ptr<NsSshPrivateKey>> privateKeys;
};

struct NetworkSettingRsp : WebRsp {
    QList<std::shared_ptr<Jumpbox>> jumpboxes;
    QList<std::shared_ptr<NsSshPrivateKey>> privateKeys;
};
