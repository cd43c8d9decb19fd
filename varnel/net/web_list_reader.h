#pragma once

#include <memory>

#include <QList>

#include "varnel/util/json_util.h"

// Reads a reply's data, which must be an array of objects, into new records; each is finished
// (its passwords deciphered) before it is appended.
template <typename T, typename Finish>
QList<std::shared_ptr<T>> readRecordList(const Json& data, Finish finish)
{
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    QList<std::shared_ptr<T>> list;
    for (const Json& entry : data) {
        if (!entry.is_object())
            throw JsonError("JSON key \"data\": expected an array of objects");
        auto record = std::make_shared<T>();
        record->loadFromJson(entry);
        finish(*record);
        list.append(std::move(record));
    }
    return list;
}
