#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "varnel/net/incident_info.h"

enum class SearchState { none, searching, cannotSearch, searched };

// What the incident search shows: its state, the incidents listed, the choice and whether the
// session's device is to be added to it.
class DlgSearchIncidentState {
public:
    SearchState searchState = SearchState::none;
    QList<IncidentInfo> results;
    std::optional<IncidentInfo> chosen;
    bool addDevice = true;

    // What an input end of a text this long does.
    static SearchState stateForLength(qsizetype length);
    // Server results in ascending order of their ids' texts.
    static QList<IncidentInfo> sortedById(QList<IncidentInfo> incidents);
    // The chosen incident does not list the device yet.
    bool offersAddDevice(const QString& devId) const;
};
