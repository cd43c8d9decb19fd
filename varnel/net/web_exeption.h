#pragma once

#include <exception>
#include <memory>
#include <string>

#include <QString>

#include "varnel/net/web_rsp.h"

// The failure of a data service: the record's error text, what failed ("Failed to load the
// Jumpbox.") and the failed record itself, which nobody changes afterwards.
class WebExeption : public std::exception {
public:
    WebExeption(QString message, QString description, std::shared_ptr<const WebRsp> rsp);

    const char* what() const noexcept override { return m_what.c_str(); }

    const QString& message() const { return m_message; }
    const QString& description() const { return m_description; }
    const std::shared_ptr<const WebRsp>& rsp() const { return m_rsp; }

private:
    QString m_message;
    QString m_description;
    std::shared_ptr<const WebRsp> m_rsp;
    std::string m_what;
};
