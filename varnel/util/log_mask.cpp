/*
 * Hides secrets in texts on their way to the log. Launch URLs are cut by position, without
 * decoding them, while JSON is parsed, changed in place and written out again.
 */
#include "varnel/util/log_mask.h"

#include "varnel/util/json_util.h"
#include "varnel/util/launch_info_parser.h"

namespace {

void maskTickets(Json& value)
{
    if (value.is_array()) {
        for (Json& item : value)
            maskTickets(item);
        return;
    }
    if (!value.is_object())
        return;
    for (auto& [key, item] : value.items()) {
        // A match is replaced whole, even when it holds an object or array; other values are
        // searched further down.
        if (QString::fromStdString(key).compare(QLatin1String("ticket"), Qt::CaseInsensitive) == 0)
            item = "***";
        else
            maskTickets(item);
    }
}

QString length(qsizetype size)
{
    return "<" + QString::number(size) + " chars>";
}

} // namespace

QString LogMask::launchUrl(const QString& text)
{
    const QString& scheme = LaunchInfoParser::kScheme;
    const qsizetype at = text.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    const qsizetype payload = at + scheme.size();
    return text.left(payload) + length(text.size() - payload);
}

QString LogMask::ticket(const QString& jsonText)
{
    if (jsonText.isEmpty())
        return jsonText;
    // The last argument turns exceptions off, so bad input comes back as a discarded value.
    Json value = Json::parse(jsonText.toStdString(), nullptr, false);
    if (value.is_discarded())
        return length(jsonText.size());
    maskTickets(value);
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
