#pragma once

#include <memory>

#include "varnel/autologin/expect_item.h"

// Which item answered: handed to the action and to whoever sends its command.
struct LoginContext {
    std::shared_ptr<ExpectItem> expectItem;
};
