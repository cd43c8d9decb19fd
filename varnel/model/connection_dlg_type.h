#pragma once

// The kinds in which the connection dialog opens, given by its caller.
enum class ConnectionDlgType { NEW_CONNECT_TYPE, NEW_SAVE_TYPE, EDIT_TYPE, EDIT_SESSION_TAB_TYPE, EDIT_DEVICE_INFO };
