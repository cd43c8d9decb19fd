/*
 * Runs a send string through a fixed list of filters, each working on the text the one before it
 * left, and then decides from the flags of those that matched whether a carriage return is added.
 */
#include "varnel/autologin/send_str_parser.h"

#include "varnel/autologin/send_str_filter.h"

QString SendStrParser::parseSendStr(Loger& log, const QString& sendStr)
{
    // An empty string stays empty and gets no carriage return.
    if (sendStr.isEmpty())
        return sendStr;
    bool forced = false;
    bool removed = false;
    bool key = false;
    QString text = sendStr;
    for (const auto& filter : filters()) {
        if (!filter->apply(text, log))
            continue;
        forced = forced || filter->forceCr();
        removed = removed || filter->removeCr();
        key = key || filter->isKeyFilter();
    }
    // A forced return wins over a suppressed one and over key names: "ls" gets a return, "[ESC]"
    // becomes character 27 alone, and "[ESC]+\r" becomes character 27 and a return.
    if (forced || !(removed || key))
        text.append('\r');
    return text;
}

const std::vector<std::unique_ptr<SendStrFilter>>& SendStrParser::filters()
{
    static const std::vector<std::unique_ptr<SendStrFilter>> list = [] {
        std::vector<std::unique_ptr<SendStrFilter>> filters;
        filters.push_back(std::make_unique<CtrlAltFilter>());
        filters.push_back(std::make_unique<CtrlSimbolFilter>());
        filters.push_back(std::make_unique<AddCrCharFilter>());
        filters.push_back(std::make_unique<SubCrCharFilter>());
        filters.push_back(std::make_unique<SpecilCharFilter>());
        return filters;
    }();
    return list;
}
