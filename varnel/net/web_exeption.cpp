/*
 * Joins description and message into m_what, using the members because the parameters have been
 * moved from.
 */
#include "varnel/net/web_exeption.h"

WebExeption::WebExeption(QString message, QString description, std::shared_ptr<const WebRsp> rsp)
    : m_message(std::move(message))
    , m_description(std::move(description))
    , m_rsp(std::move(rsp))
    , m_what((m_description + ' ' + m_message).toStdString())
{
}
