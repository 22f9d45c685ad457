// Helpers around symbol names and the standard records of a drawing:
// checking and repairing names taken from elsewhere, finding or creating a
// layer by name, and the standard text, dimension and multiline styles.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbDatabase;
class QxString;

namespace QxDbSymbolUtil {

// eOk when every character of `name` may stand where it stands (a blank
// only inside the name; with `xrefName` a vertical bar too); eInvalidInput
// for the empty name or a refused character.
QxResult checkSymbolName(const QxString& name, bool xrefName = false);

// `result` becomes `name` when it is valid, else a repaired name: each
// refused character in turn replaced by `replacement` and blanks trimmed
// from both ends. With a database and `markGenerated`, a repaired name
// begins with "$VK_SYMUTILREPAIR_GENERATED(<n>)_", n counting the repairs
// of that database from 1. eInvalidInput (and `result` empty) for the
// empty name, else eOk.
QxResult fixSymbolName(QxString& result, const QxString& name, QxDbDatabase* database = nullptr,
                       bool xrefName = false, char16_t replacement = u'_', bool markGenerated = false);

// The layer named `name`, created when missing; the null id for "." and
// when the layer cannot be made.
QxDbObjectId getOrCreateLayer(QxDbDatabase* database, const QxString& name);

// The text style "Standard" (cached by the database once found).
QxDbObjectId standardTextStyleId(QxDbDatabase* database);
// The dimension style "ISO-25" in a metric drawing, "Standard" otherwise
// (cached by the database once found).
QxDbObjectId standardDimStyleId(QxDbDatabase* database);
// The entry "Standard" of the multiline style dictionary; eInvalidDrawing
// when the drawing has no multiline styles.
QxDbObjectId standardMLineStyleId(QxDbDatabase* database);

} // namespace QxDbSymbolUtil
