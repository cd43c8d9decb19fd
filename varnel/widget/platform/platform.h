#pragma once

#include <memory>

#include "varnel/widget/platform/file_dialogs.h"
#include "varnel/widget/platform/font_list.h"
#include "varnel/widget/platform/process_exit.h"
#include "varnel/widget/platform/url_opener.h"

class MainChannel;

// What the screens ask of the desktop, one seam each: the root holds the desktop forms and hands
// each screen the few it uses; tests hand doubles.
struct Platform {
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<ProcessExit> processExit;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<FontList> fontList;

    static Platform desktop(MainChannel& mainChannel);
};
