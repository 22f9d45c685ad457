// The value converters of the system-variable registry: each rewrites a
// result buffer in place between the form an entry's getter gives and its
// setter takes (direction 0 reads it, the stored form) and the form users
// read and type (direction 1 takes that back). Booleans and 8-bit numbers
// become 16-bit numbers, colours colour text, object ids the names of the
// records or dictionary entries they point to.
#pragma once

class QxCmColor;
class QxDbDatabase;
class QxDbObjectId;
class QxResBuf;
class QxString;
struct QxHeaderVarInfo;

// The names of DWGCODEPAGE by number 0 to 45, lower case ("ansi_1252");
// null above 45.
const char16_t* qxDbCodePageName(int number);
// The number of a name compared without regard to case, searched from the
// last entry down; 0 for an unknown name.
int qxDbCodePageNumber(const QxString& name);

// The colour text forms: quotes around the text and letter case do not
// matter; "." is None, "BYLAYER" and "BYBLOCK" themselves, "RGB:r,g,b" or
// "r,g,b" a true colour, "RED" .. "WHITE" the indexes 1..7, else a colour
// number 0..256. eInvalidInput for text it cannot read.
QxCmColor qxColorFromText(const QxString& text);
// "BYLAYER", "BYBLOCK", "NONE", "RGB:r,g,b", the colour index in decimal;
// empty for other methods.
QxString qxColorToText(const QxCmColor& color);

void convertBoolean(QxDbDatabase* database, QxResBuf* value, int direction);
void convertInt8(QxDbDatabase* database, QxResBuf* value, int direction);
void convertColor(QxDbDatabase* database, QxResBuf* value, int direction);
void convertCodePage(QxDbDatabase* database, QxResBuf* value, int direction);
void convertDecimalSeparator(QxDbDatabase* database, QxResBuf* value, int direction);

// Names of symbol table records.
void convertBlockName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertDimStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertLayerName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertLinetypeName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertTextStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertUcsName(QxDbDatabase* database, QxResBuf* value, int direction);

// Names of dictionary entries.
void convertMaterialName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertMLeaderStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertTableStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertDetailViewStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertSectionViewStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertVisualStyleName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertMlineStyleName(QxDbDatabase* database, QxResBuf* value, int direction);

// The shared step of the symbol-table converters. Direction 1: the record
// of the buffer's name in the table (`nullText`, when given, stands for
// the null id); no live record of that name throws eInvalidInput.
// Direction 0: the name of the record the id opens to (erased ones too),
// empty for an id that opens to no record, `nullText` or empty for the
// null id. The table must open as a symbol table.
void convertSymbolTableName(const QxDbObjectId& tableId, QxResBuf* value, int direction,
                            const char16_t* nullText = nullptr);

// The converter a registry entry of a header or dimension variable gets:
// by name for the id-valued ones, dimdsep and DWGCODEPAGE, by value code
// for the booleans (290), 8-bit numbers (280) and colours (5011); null for
// the others.
using QxSysVarConvertFnPtr = void (*)(QxDbDatabase*, QxResBuf*, int);
QxSysVarConvertFnPtr qxDbSysVarConverterOf(const char* name, int resbufCode);
