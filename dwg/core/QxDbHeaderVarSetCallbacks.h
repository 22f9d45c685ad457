// The set callbacks of the system-variable registry: each reads a value
// buffer in the form its variable needs and hands the value to the one
// place that stores it (the database's setter, the database record for
// the values kept outside the header, or the host services for the
// application variables). Every callback returns at once for a null
// database without reading the buffer; a null buffer is eInvalidResBuf.
#pragma once

#include "dwg/core/QxDbHeaderVarInfo.h"

class QxCmColor;
class QxResBuf;
class QxRxDictionary;

// A colour variable's value: code 5011 gives a copy of the colour held;
// a 16-bit or 32-bit integer is a colour index (its low 16 bits, signed;
// below 0 or above 257 taken as 0): 0 ByBlock, 256 ByLayer, 257 None.
// Anything else: eInvalidResBuf.
QxCmColor qxSysVarColorFromResBuf(const QxResBuf* value);

// A transparency from its text (code 5005 only, else eInvalidResBuf):
// blanks around and letter case do not matter; "BYLAYER", "BYBLOCK" and
// "." give methods 0, 1 and 3; a percent 0..90 in decimal digits gives
// method 2 with alpha (100 - percent) / 100 * 255. An empty text is
// eInvalidInput; other characters or a percent above 90 eOutOfRange.
QxHeaderVarTransparency qxSysVarTransparencyFromResBuf(const QxResBuf* value);

// Gives the entries of `dictionary` their set callbacks: every header and
// dimension variable that has a database setter and is read by name
// (DIMADEC's own callback, which the registry gives it, is kept),
// LOFTPARAM (read as a byte), BINDTYPE and USERS1 to USERS5. Entries must
// be registered with their getters first.
void qxDbRegisterHeaderVarSetCallbacks(QxRxDictionary* dictionary);

// Enters the application variables into `dictionary` under their names in
// upper case, with a getter and a set callback each. The set callback
// checks the value against the variable's range (a refusal names the
// variable as registered, e.g. "AcisProxyMode"), announces the change to
// the editors before and after, and stores through the database's host
// services; eNullObjectPointer when the database has none.
void qxDbRegisterAppVarCallbacks(QxRxDictionary* dictionary);
