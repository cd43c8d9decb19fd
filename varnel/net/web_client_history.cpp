/*
 * Adds commands and tags to the server's history, deletes tags, and opens the server's search page
 * in the browser. The submit methods turn their request into a JSON array with a helper and post
 * it in the client's current scope. The search takes another path: it builds a page address and
 * leaves the ticket and the browser to openUrl.
 */
#include "varnel/net/web_client.h"

#include <QDateTime>

#include "varnel/net/web_path.h"
#include "varnel/util/string_helper.h"
#include "varnel/util/time_helper.h"

namespace {

using json = WebClient::json;
using namespace std::chrono;

constexpr qsizetype kSearchKeyMax = 256;

// UTC, ISO 8601 with "T": three decimals, six when there is a part below the millisecond.
QString isoUtc(HistoryTime time)
{
    // floor, unlike a plain cast, keeps the remainder from going negative before 1970: -0.25 s
    // becomes second -1 plus 750000 microseconds.
    const auto secs = floor<seconds>(time);
    const qint64 micros = (time - secs).count();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(secs.time_since_epoch().count(), Qt::UTC);
    // 5000 microseconds give 005, while 5001 give 005001.
    const QString fraction = micros % 1000 == 0 ? QString::number(micros / 1000).rightJustified(3, '0')
                                                : QString::number(micros).rightJustified(6, '0');
    return utc.toString("yyyy-MM-ddTHH:mm:ss") + '.' + fraction + 'Z';
}

QDateTime localTime(HistoryTime time)
{
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(time.time_since_epoch()).count());
}

// A single command still travels as an array. length can differ from the UTF-8 size of data: "é"
// counts as 1 but takes two bytes.
json commandBody(const SubmitCommandReq& req)
{
    json entry = json::object();
    entry["devId"] = req.devId.toStdString();
    entry["time"] = isoUtc(req.time).toStdString();
    entry["name"] = req.name.toStdString();
    entry["data"] = req.data.toStdString();
    entry["type"] = "cmd";
    entry["length"] = req.data.size(); // UTF-16 code units
    json list = json::array();
    list.push_back(entry);
    return list;
}

json tagsBody(const SubmitTagReq& req)
{
    // Built once from local time, whereas a command's time goes out in UTC.
    const std::string dataTime = TimeHelper::ymdhms24zone(localTime(req.time)).toStdString();
    json list = json::array();
    for (const TagInfo& tag : req.tags) {
        json item = json::object();
        item["devId"] = req.devId.toStdString();
        item["name"] = req.name.toStdString();
        item["dataTime"] = dataTime;
        item["ID"] = tag.id.toStdString();
        // The sent number is the enum value plus one, so 0 goes out as 1; renumbering the enum
        // changes what the server gets.
        item["type"] = static_cast<int>(tag.type) + 1;
        item["dataStore"] = 1;
        item["tagName"] = tag.tagName.toStdString();
        item["tagDesc"] = tag.tagDesc.toStdString();
        list.push_back(item);
    }
    return list;
}

// The history's lines: the failure line has a name of its own.
WebLogLines historyLines(const QString& name, const QString& failure)
{
    WebLogLines lines = WebLogLines::named(name);
    lines.failure = failure;
    return lines;
}

} // namespace

QCoro::Task<WebRsp> WebClient::submitCommand(SubmitCommandReq req)
{
    return call(WebCall<WebRsp>::post("Pellorin/UpdateToHistory", commandBody(req), scope())
                    .replyRead(WebReply::optionalData)
                    .logged(historyLines("submit cmd", "request submit cmd response: ")));
}

QCoro::Task<WebRsp> WebClient::submitTag(SubmitTagReq req)
{
    return call(WebCall<WebRsp>::post("Pellorin/AddUserTags", tagsBody(req), scope())
                    .replyRead(WebReply::optionalData)
                    .logged(historyLines("submit tag", "request submit tag response: ")));
}

QCoro::Task<WebRsp> WebClient::deleteTag(QString tagId)
{
    return call(WebCall<WebRsp>::del("Pellorin/DeleteUserTag/%1", scope())
                    .pathSegment(tagId)
                    .replyRead(WebReply::optionalData)
                    .logged(historyLines("delete tag", "delete submit tag response: ")));
}

QCoro::Task<> WebClient::globalSearchFromOmbrel(WebMsgbox showError, ToastShow showToast, QString keyword, WebScope scope)
{
    // The cut comes before the encoding, so the limit counts UTF-16 units of the typed text: 256
    // pass unchanged, 257 are cut.
    if (keyword.size() > kSearchKeyMax) {
        keyword = StringHelper::cut(keyword, kSearchKeyMax);
        if (showToast)
            showToast(QStringLiteral("The length of search key word cannot exceed 256 characters."));
    }
    // The scope parameter hides the scope() method here. The keyword is encoded as one value now,
    // and makeAuthorizeUrl encodes the whole page text again as redirect_url.
    const QString page = "desktop.html?t=" + scope.tenantGuid + "&d=" + scope.domainGuid + "&ac=search&ap=" + WebPath::form(keyword);
    QCoro::Task<> open = openUrl(std::move(showError), page);
    co_await std::move(open);
}
