#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "varnel/net/web_rsp.h"

// One attachment of a post: a recorded output (type 1) or the session log file (type 2).
struct PublishAttachment {
    static constexpr int kCommandOutput = 1;
    static constexpr int kSessionLog = 2;

    int type = 0;
    QString name;
    QString content; // when compressed: Base64 of a gzip stream of the data
    bool isCompressed = false;
    QDateTime time = QDateTime::currentDateTime();

    // gzip at level 6 (15-bit window, memory level 8, default strategy), then standard Base64.
    static QString compress(const QByteArray& data);
    // A recorded command's output, as UTF-8.
    static PublishAttachment forCommand(const QString& command, const QString& output, const QDateTime& recorded);
    // The log file's bytes as they are on disk; none when it cannot be read.
    static std::optional<PublishAttachment> forLogFile(const QString& path);
};

// One post to the incident of a session.
struct PublishReq {
    QString mapId;
    QString mapPageId;
    QString runbookId;
    QString devId;
    QString devName;
    QString incidentId;
    QString headLine;
    QString message;
    QString note;
    bool showHeadLineInMap = false;
    bool createMessageNode = false;
    QList<PublishAttachment> attachments;
};

struct PublishRsp : WebRsp {
    QString runbookId;
    QString runbookCliNodeId;
    QString runbookCliResultId;
    QString incidentMessageId;
};
