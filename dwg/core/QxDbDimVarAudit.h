// The audits of dimension variables: a whole variable set (the database
// header's or a dimension style's) and the override list an object keeps
// in its "ACAD" extended data.
#pragma once

class QxAuditInfo;
class QxDbDatabase;
class QxDbDimVars;
class QxDbObject;
class QxDbObjectId;

// Checks each variable of `vars` in field order, counts and reports each
// problem and, when the audit fixes errors, stores the default of the
// database's measurement system. Reports name `owner` (the dimension style
// record) or, without one, the database header. A negative DIMDLI, DIMEXE,
// DIMEXO, DIMRND, DIMSCALE or DIMTSZ, and a DIMTFAC or DIMTXT not above 0,
// throw QxError_InvalidSysvarValue and end the audit there.
void qxDbAuditDimVars(QxDbDimVars& vars, QxAuditInfo* auditInfo, QxDbDatabase* database, const QxDbObject* owner);

// Checks the override list of the object `id`: refused values are
// reported and, when fixing, replaced by their defaults; a damaged list
// is reported and, when fixing, the object's "ACAD" data is dropped.
// Nothing escapes.
void qxDbAuditDimVarOverrides(QxAuditInfo* auditInfo, QxDbObjectId id);
