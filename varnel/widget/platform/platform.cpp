/*
 * Builds the desktop form of each service; only the font list needs the main channel, which must
 * outlive it.
 */
#include "varnel/widget/platform/platform.h"

Platform Platform::desktop(MainChannel& mainChannel)
{
    Platform platform;
    platform.urlOpener = std::make_unique<DesktopUrlOpener>();
    platform.processExit = std::make_unique<EventLoopExit>();
    platform.fileDialogs = std::make_unique<DesktopFileDialogs>();
    platform.fontList = std::make_unique<RunnerFontList>(mainChannel);
    return platform;
}
