/*
 * Stamps each new record with the local time of its construction.
 */
#include "varnel/model/audit_log.h"

AuditLog::AuditLog()
    : time(QDateTime::currentDateTime())
{
}
