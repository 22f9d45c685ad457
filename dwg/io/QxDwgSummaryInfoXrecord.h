// Drawing properties in files without a summary information section
// (versions 17 to 23): they travel as the "DWGPROPS" xrecord of the named
// objects dictionary, marked by the first item "DWGPROPS COOKIE".
#pragma once

class QxDbDatabase;

// Summary information -> "DWGPROPS" xrecord (made or replaced in place).
// Nothing when the database holds no summary information; "Null object
// pointer" for a null database.
void qxWriteSummaryInfoXrecord(QxDbDatabase* database);
// "DWGPROPS" xrecord -> summary information; the xrecord is erased and
// its entry removed. Nothing when there is no such xrecord.
void qxReadSummaryInfoXrecord(QxDbDatabase* database);
