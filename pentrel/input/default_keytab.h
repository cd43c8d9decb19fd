#pragma once

#include <QString>

#include "pentrel/input/keytab.h"

const QString& defaultKeytabText();

// The default table, parsed on first use and shared by every terminal: nothing edits it.
const Keytab& defaultKeytab();
