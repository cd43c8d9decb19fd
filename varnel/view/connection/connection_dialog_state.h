#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "varnel/model/connection_data.h"
#include "varnel/model/connection_dlg_type.h"

class LoginProfile;
class LoginProfileMgr;
class NetworkSettingMgr;

enum class ConnectionDisplayMode { Search, DirectConnection, OmbrelConnectionShowAdvance };

// The connection dialog's working record and its rules, apart from the widgets: the template
// choice, protocols and ports, the drop-down items and captions, and the input checks.
class ConnectionDialogState {
public:
    ConnectionDialogState(ConnectionDlgType type, LoginProfileMgr& profiles, NetworkSettingMgr& network);

    static QString dlgTitle(ConnectionDlgType type, const std::shared_ptr<const ConnectionData>& given);
    static QString submitText(ConnectionDlgType type);
    static const QString kNewTemplate;

    ConnectionDlgType type() const { return m_type; }
    ConnectionData& record() const { return *m_record; }
    const std::shared_ptr<ConnectionData>& recordPtr() const { return m_record; }
    // A record that replaces the working one: a chosen device, a given record, a fresh load.
    void setRecord(std::shared_ptr<ConnectionData> record);

    // Empty for an access method outside the list.
    QString currProtocols() const;
    // False when the protocol shown was chosen again, which changes nothing.
    bool onChangeProtocol(const QString& name);
    int port() const;
    // None (an empty field) stores 0; a larger number than a port is held just past the range, so
    // that no value wraps into a valid one.
    void onPortChanged(std::optional<qint64> value);

    // Without commit, reads the template choice from the record; with commit, writes the controls
    // into the record and renames it after its host.
    void updateSession(bool commit);
    QString getSessionName() const;
    // Applies the template with the id, else the remembered one, else the first; its id, or empty
    // when the domain has none.
    QString selectNewProfile(const QString& id = {});
    void onChangeTemplete(bool ticked);
    // Re-resolves the jumpbox and keys against the domain's lists after a reload.
    void updateNetworkSetting();

    // The template drop-down: names and kNewTemplate; its caption.
    QStringList profileItems() const;
    QString profileCaption() const;
    // Server form captions of the record's objects.
    QString jumpboxCaption() const;
    QString privateKeyCaption() const;
    QString challengeKeyCaption() const;
    // Direct form link texts.
    QString jumpboxLinkText(bool loggedIn) const;
    QString privateKeyLinkText(bool loggedIn) const;

    // The first failing check's message, empty when every check passes.
    QString validInput() const;

    ConnectionDisplayMode mode = ConnectionDisplayMode::Search;
    bool useTemplate = false;
    QString selectedProfileId;
    QString hostText;
    bool advanced = true;
    bool error = false;
    QString title;

private:
    void resolveNetworkObjects(bool challenge);
    std::shared_ptr<LoginProfile> profileById(const QString& id) const;

    ConnectionDlgType m_type;
    LoginProfileMgr& m_profiles;
    NetworkSettingMgr& m_network;
    std::shared_ptr<ConnectionData> m_record;
};
