// Free functions next to the database's id accessors: the switch of the
// dependency notifications and the conversion between the name of a
// dictionary entry and its id used by the system-variable converters.
#pragma once

class QxDbDatabase;
class QxDbObjectId;
class QxResBuf;
class QxString;

// The database's dependency-notification switch (raised while associative
// arrays change their parameters). eNoDatabase (122) for a null database.
bool qxDbDependencyNotificationsOff(const QxDbDatabase* database);

// Rewrites `buffer` between an entry name of `dictionaryId` and the
// entry's id. Direction 1 (name to id): "" gives the null id, a name held
// by the dictionary its id, `defaultName` (when not empty, matched exactly)
// the null id; any other name throws eInvalidInput. The buffer becomes
// code 330. Direction 0 (id to name): the name under which the dictionary
// holds the id, else `defaultName`; the buffer becomes code 5005. The
// dictionary must open (erased ones too) as a dictionary.
void qxDbConvertDictionaryEntryValue(const QxDbObjectId& dictionaryId, QxResBuf* buffer, int direction,
                                     const QxString* defaultName);
