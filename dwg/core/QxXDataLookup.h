// The symbol-table look-ups behind extended data: registered applications
// by name and id, layers by name and handle. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbObjectId.h"

#include <cstdint>

class QxDbDatabase;
class QxString;

// The id of the registered application `name` (erased records not
// counted); the null id when there is none or no database.
QxDbObjectId qxDbRegAppRecordId(const QxString& name, QxDbDatabase* database);
// The name of the registered-application record behind `id` (opened even
// when erased); empty when there is no such record.
QxString qxXDataRegAppName(QxDbObjectId id);
// The registered application `name`, created when the table has none.
QxDbObjectId qxXDataAddRegApp(const QxString& name, QxDbDatabase* database);

// The name of the layer record with `handle`; false (and `name` left
// alone) when the handle leads to no layer record.
bool qxXDataLayerName(QxDbDatabase* database, std::uint64_t handle, QxString& name);
// The handle of the layer named `name`; 0 when there is none.
std::uint64_t qxXDataLayerHandle(QxDbDatabase* database, const QxString& name);
