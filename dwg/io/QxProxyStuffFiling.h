// The DWG and DXF forms of a proxy's data, written after the common object
// or entity data by proxy entities and proxy objects.
#pragma once

#include "runtime/core/QxResult.h"

#include <cstdint>

class QxDbDatabase;
class QxDbDwgFiler;
class QxDbDxfFiler;
class QxProxyStuff;
class QxString;
class QxRxClass;
struct QxBitBuffer;

QxResult qxProxyDwgInFields(QxProxyStuff& stuff, QxDbDwgFiler* filer);
void qxProxyDwgOutFields(QxProxyStuff& stuff, QxDbDwgFiler* filer);

// The class of number `number` (500 and up) in the drawing's class map;
// null when there is none.
QxRxClass* qxProxyClassOfNumber(QxDbDatabase* database, std::int64_t number);
// The class the name finds in the drawing's class map (case ignored);
// null when there is none.
QxRxClass* qxProxyClassOfName(QxDbDatabase* database, const QxString& name);
// The number of `rxClass` in the drawing's class map; eInvalidKey when it
// is not there.
int qxProxyNumberOfClass(QxDbDatabase* database, const QxRxClass* rxClass);

// The embedded form older files give the string data of newer ones: the
// string bits appended to the data, then their size words in the short
// form and the flag bit, as a file stream keeps its string stream. An
// empty string buffer adds only the flag bit 0.
QxBitBuffer qxJoinStringStream(const QxBitBuffer& data, const QxBitBuffer& strings);
// The reverse: takes the string bits off the end of `data`; false (both
// unchanged) when the end does not hold a well-formed string part.
bool qxSplitStringStream(QxBitBuffer& data, QxBitBuffer& strings);
