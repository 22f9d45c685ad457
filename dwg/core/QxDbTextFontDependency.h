// The names under which a text style registers its font files with the
// drawing's file dependencies ("Acad:Text").
#pragma once

class QxDbDatabase;
class QxGiTextStyle;
class QxString;

// `name` with ".shx" added unless it ends in a three-letter extension;
// empty stays empty.
QxString qxShxFileName(const QxString& name);
// The big font file of `style` as an SHX file name.
QxString qxBigFontDependencyName(const QxGiTextStyle& style);
// An SHX font: its file as an SHX file name. A TrueType face: the file the
// host's font services find for it, else the stored file name as it is.
QxString qxFontDependencyName(const QxGiTextStyle& style, QxDbDatabase* database);
