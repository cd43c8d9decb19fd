/*
 * Tidies a launch's server address in place; a port followed by a path stays.
 */
#include "varnel/model/launch_info.h"

void LaunchInfo::trimServerUrl()
{
    cliSvrBase = cliSvrBase.trimmed();
    if (cliSvrBase.startsWith("http://") && cliSvrBase.endsWith(":80"))
        cliSvrBase.chop(3);
    if (cliSvrBase.startsWith("https://") && cliSvrBase.endsWith(":443"))
        cliSvrBase.chop(4);
}
