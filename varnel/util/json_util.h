#pragma once

#include <cstddef>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

// Records keep their key order on the wire and must tell 22 from 22.0.
using Json = nlohmann::ordered_json;

// A JSON text or value without the shape a record expects. The message names the key and the
// expected type but never the value: records carry passwords and key texts.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed readers over a decoded JSON object. Types: QString, bool, int, qint64.
class JsonUtil {
public:
    // Missing or null gives the default; a value of another type throws JsonError.
    template <typename T>
    static T getJsonValue(const Json& map, const char* key, const T& defaultValue);
    static QString getStringValue(const Json& map, const char* key, const QString& defaultValue = {});
    static int getIntValue(const Json& map, const char* key, int defaultValue = 0);
    static bool getBoolValue(const Json& map, const char* key);
    // Missing or null gives an empty array.
    static const Json& getArrayValue(const Json& map, const char* key);

    // Missing, null or another type throws JsonError.
    template <typename T>
    static T getRequiredValue(const Json& map, const char* key);
    static QString getRequiredString(const Json& map, const char* key);
    static int getRequiredInt(const Json& map, const char* key);
    static bool getRequiredBool(const Json& map, const char* key);
    static const Json& getRequiredObject(const Json& map, const char* key);
    static const Json& getRequiredArray(const Json& map, const char* key);

    // Values nest at most this deep; every reader, copy and writer of a value recurses over it.
    static constexpr std::size_t kMaxDepth = 512;
    // Decodes JSON bytes, nested at most kMaxDepth deep; a discarded value when they are not
    // JSON or nest deeper (the parse stops there, and tooDeep tells).
    static Json parse(const char* begin, const char* end, bool* tooDeep = nullptr);
    static Json parse(const QByteArray& bytes, bool* tooDeep = nullptr)
    {
        return parse(bytes.cbegin(), bytes.cend(), tooDeep);
    }
    // Decodes a text that must hold a JSON object.
    static Json parseObject(const QString& text);
    static QString toText(const Json& value);

private:
    static const Json* find(const Json& map, const char* key);
    template <typename T>
    static T convert(const Json& value, const char* key);
};
