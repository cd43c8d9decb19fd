/*
 * Parses JSON text under a nesting limit and reads typed values out of objects. Each keyed reader
 * goes through find(), which treats a missing key and null alike; then it converts strictly,
 * returns a default or throws JsonError. The parser reports bad input through a discarded value
 * instead, which parseObject() turns into a JsonError.
 */
#include "varnel/util/json_util.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// Being noreturn, it lets callers go on as if their check had passed, as getRequiredValue does
// when it dereferences the pointer.
[[noreturn]] void fail(const char* key, const char* expected)
{
    throw JsonError(std::string("JSON key \"") + key + "\": expected " + expected);
}

// Builds the value as the library does, and gives up at the first container past the limit, so a
// body of nothing but "[" costs no more than the limit.
class DepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false turns off the base parser's exceptions; it records a syntax error instead, which
    // is_errored() reports later.
    explicit DepthLimitedSax(Json& result)
        : json_sax_dom_parser(result, false)
    {
    }

    // Stays true after the parse has stopped, because the container that broke the limit is
    // counted but never closed.
    bool tooDeep() const { return m_depth > JsonUtil::kMaxDepth; }

    bool start_object(std::size_t elements) { return enter() && json_sax_dom_parser::start_object(elements); }
    bool start_array(std::size_t elements) { return enter() && json_sax_dom_parser::start_array(elements); }
    bool end_object()
    {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    // Counts before comparing, so the outermost container is level 1, level 512 passes and level
    // 513 returns false, which ends the parse before the base class builds that container. Plain
    // values do not count.
    bool enter() { return ++m_depth <= JsonUtil::kMaxDepth; }

    std::size_t m_depth = 0;
};

} // namespace

Json JsonUtil::parse(const char* begin, const char* end, bool* tooDeep)
{
    // The handler keeps a reference to this value and fills it during the parse, so it must be
    // declared before the handler.
    Json value;
    DepthLimitedSax sax(value);
    // Without exceptions: the library's messages quote the text, which may hold passwords.
    const bool parsed = Json::sax_parse(begin, end, &sax) && !sax.is_errored();
    // Written on success too, so the caller need not initialise it. False together with a
    // discarded result means the text was not valid JSON.
    if (tooDeep)
        *tooDeep = sax.tooDeep();
    if (!parsed)
        return Json(Json::value_t::discarded);
    return value;
}

// Returns a pointer into the map, valid only while the map lives and the entry is not removed or
// moved. A map that is not an object throws even for readers that have a default.
const Json* JsonUtil::find(const Json& map, const char* key)
{
    if (!map.is_object())
        throw JsonError(std::string("JSON key \"") + key + "\": read from a value that is not an object");
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

template <typename T>
T JsonUtil::convert(const Json& value, const char* key)
{
    // The type is tested before each get(), because the library itself converts quietly between
    // booleans, integers and real numbers.
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.is_string())
            fail(key, "a text");
        return QString::fromStdString(value.get_ref<const std::string&>());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            fail(key, "a bool");
        return value.get<bool>();
    } else {
        static_assert(std::is_integral_v<T>);
        // 22.0 is a real number, not an integer; and no integer may wrap around.
        if (!value.is_number_integer())
            fail(key, "an integer");
        // The library stores parsed non-negative integers as unsigned, so they are compared as
        // such; read as signed, 18446744073709551615 would turn into -1. For int, 3000000000 is
        // refused, while qint64 takes it.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                fail(key, "an integer in range");
            return static_cast<T>(number);
        }
        // Parsed negative numbers arrive here, as do signed values set by code, so both ends of
        // the range are checked.
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            fail(key, "an integer in range");
        return static_cast<T>(number);
    }
}

template <typename T>
T JsonUtil::getJsonValue(const Json& map, const char* key, const T& defaultValue)
{
    const Json* value = find(map, key);
    return value ? convert<T>(*value, key) : defaultValue;
}

template <typename T>
T JsonUtil::getRequiredValue(const Json& map, const char* key)
{
    const Json* value = find(map, key);
    if (!value)
        fail(key, "a value");
    return convert<T>(*value, key);
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here; a new type needs its own lines.
template QString JsonUtil::getJsonValue<QString>(const Json&, const char*, const QString&);
template bool JsonUtil::getJsonValue<bool>(const Json&, const char*, const bool&);
template int JsonUtil::getJsonValue<int>(const Json&, const char*, const int&);
template qint64 JsonUtil::getJsonValue<qint64>(const Json&, const char*, const qint64&);
template QString JsonUtil::getRequiredValue<QString>(const Json&, const char*);
template bool JsonUtil::getRequiredValue<bool>(const Json&, const char*);
template int JsonUtil::getRequiredValue<int>(const Json&, const char*);
template qint64 JsonUtil::getRequiredValue<qint64>(const Json&, const char*);

QString JsonUtil::getStringValue(const Json& map, const char* key, const QString& defaultValue)
{
    return getJsonValue<QString>(map, key, defaultValue);
}

int JsonUtil::getIntValue(const Json& map, const char* key, int defaultValue)
{
    return getJsonValue<int>(map, key, defaultValue);
}

bool JsonUtil::getBoolValue(const Json& map, const char* key)
{
    return getJsonValue<bool>(map, key, false);
}

const Json& JsonUtil::getArrayValue(const Json& map, const char* key)
{
    // Static, so that the returned reference stays valid after the call; all callers that get the
    // empty array share this one.
    static const Json empty = Json::array();
    const Json* value = find(map, key);
    if (!value)
        return empty;
    if (!value->is_array())
        fail(key, "an array");
    return *value;
}

QString JsonUtil::getRequiredString(const Json& map, const char* key)
{
    return getRequiredValue<QString>(map, key);
}

int JsonUtil::getRequiredInt(const Json& map, const char* key)
{
    return getRequiredValue<int>(map, key);
}

bool JsonUtil::getRequiredBool(const Json& map, const char* key)
{
    return getRequiredValue<bool>(map, key);
}

const Json& JsonUtil::getRequiredObject(const Json& map, const char* key)
{
    const Json* value = find(map, key);
    // find() gives null for both a missing key and a JSON null, so those and a wrong type all end
    // in the same error.
    if (!value || !value->is_object())
        fail(key, "an object");
    return *value;
}

const Json& JsonUtil::getRequiredArray(const Json& map, const char* key)
{
    const Json* value = find(map, key);
    if (!value || !value->is_array())
        fail(key, "an array");
    return *value;
}

Json JsonUtil::parseObject(const QString& text)
{
    Json value = parse(text.toUtf8());
    // Two separate errors: broken or too deeply nested text fails here, while valid JSON such as
    // "[1]" or "5" fails at the next check.
    if (value.is_discarded())
        throw JsonError("not a JSON text");
    if (!value.is_object())
        throw JsonError("not a JSON object");
    return value;
}

QString JsonUtil::toText(const Json& value)
{
    // dump() without arguments writes compact text on one line. It throws the library's own
    // exception, not JsonError, when a string in the value is not valid UTF-8.
    return QString::fromStdString(value.dump());
}
