/*
 * Packs command output and log files as attachments of a post. forCommand and forLogFile both pass
 * their bytes through compress, which gzips them in memory and turns the result into Base64 text;
 * a zlib failure reaches the caller as std::runtime_error.
 */
#include "varnel/net/publish_req.h"

#include <stdexcept>

#include <zlib.h>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kLevel = 6;
constexpr int kGzipWindowBits = 15 + 16; // 15-bit window, gzip header and trailer
constexpr int kMemLevel = 8;

QByteArray gzip(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip init failed");
    // deflateBound gives the largest size the result can take, so one deflate call with Z_FINISH
    // can complete without growing the buffer.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The count is read and the stream freed before the result is checked, so the throw below does
    // not leak zlib's state.
    const auto written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip failed");
    out.truncate(written);
    return out;
}

} // namespace

QString PublishAttachment::compress(const QByteArray& data)
{
    return QString::fromLatin1(gzip(data).toBase64());
}

PublishAttachment PublishAttachment::forCommand(const QString& command, const QString& output,
                                                const QDateTime& recorded)
{
    PublishAttachment attachment;
    attachment.type = kCommandOutput;
    attachment.name = command;
    attachment.content = compress(output.toUtf8());
    attachment.isCompressed = true;
    attachment.time = recorded;
    return attachment;
}

std::optional<PublishAttachment> PublishAttachment::forLogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file still gives an attachment. The time stays at its default, the moment this
    // object is made.
    PublishAttachment attachment;
    attachment.type = kSessionLog;
    attachment.name = QFileInfo(path).fileName();
    attachment.content = compress(file.readAll());
    attachment.isCompressed = true;
    return attachment;
}
