#pragma once

#include "device/result.h"
#include "device/session/passwordform.h"
#include "device/session/sessionoutcome.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace device {

class DeviceConnection;
class RequestEngine;

// The installer passwords the processor keeps: verifying one unlocks its setting (keyboard lock
// or user management) for the rest of the connection; changing one is checked locally first,
// then by the processor. The unlocked state ends with the link. UI thread only; engine and
// connection must outlive it.
class InstallerLock : public QObject
{
    Q_OBJECT

public:
    InstallerLock(RequestEngine *engine, DeviceConnection *connection, QObject *parent = nullptr);

    [[nodiscard]] bool isAuthenticated() const { return m_isAuthenticated; }
    [[nodiscard]] bool isRoleAuthenticated() const { return m_isRoleAuthenticated; }
    // Verifies a password of role 0 (4 digits) or 2 (6 digits); on true the matching flag is
    // set. Anything but the role's digit count gives false without sending (the UI shows
    // SessionOutcome::InvalidPassword for false). A transport error comes back as the error.
    [[nodiscard]] QCoro::Task<Result<bool>> verifyPassword(int role, QString password);
    // Changes a password: PasswordChanged, PasswordChangeFailed, or the local refusal; a
    // transport error comes back as the error.
    [[nodiscard]] QCoro::Task<Result<SessionOutcome>> submitPasswordChange(
        PasswordModification form);
    // Locks both settings again (disconnect, loss of the link).
    void clear();

private:
    QPointer<RequestEngine> m_engine;
    QPointer<DeviceConnection> m_connection;
    bool m_isAuthenticated = false;
    bool m_isRoleAuthenticated = false;
};

} // namespace device
