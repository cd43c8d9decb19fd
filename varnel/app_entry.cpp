/*
 * Exports the start function under the unmangled C name that kStartSymbol spells out and passes
 * its arguments on to VarnelMain::run.
 */
#include "varnel/app_entry.h"

#include "varnel/main.h"

extern "C" int varnel_app_start(int argc, char** argv, const AppEntry::HostStart& hostStart)
{
    return VarnelMain::run(argc, argv, hostStart);
}
