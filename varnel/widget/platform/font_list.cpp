/*
 * Passes the request for font families to the main channel, which must outlive this object.
 */
#include "varnel/widget/platform/font_list.h"

#include "varnel/util/main_channel.h"

RunnerFontList::RunnerFontList(MainChannel& mainChannel)
    : m_mainChannel(mainChannel)
{
}

QCoro::Task<QStringList> RunnerFontList::families()
{
    return m_mainChannel.getFontList();
}
