// The HEADER section of DXF files: the writer, the pre-scan that finds the
// file version and the handle seed before anything is read, the reader of
// the variables and the pass that turns the names the header gives into
// ids once every section is loaded. The variables are listed once, in
// QxDxfHeaderVars.def.
#pragma once

#include "dwg/core/QxDbHandle.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <memory>

class QxAuditInfo;
class QxDbCommonDxfFilerImpl;
class QxDbDatabase;
class QxDbDxfFiler;

// Writes the whole section, SECTION to ENDSEC, for the filer's version.
void qxDxfWriteHeaderSection(QxDbDatabase* database, QxDbDxfFiler* filer);

// What the pre-scan finds. The version stays 16 (AC1009) when the file's
// first section is not HEADER or has no $ACADVER, and becomes
// kQxDwgVersionUnknown for a $ACADVER the kit does not know.
struct QxDxfHeaderScan {
  int version = 16;
  bool hasHandseed = false;
  QxDbHandle handseed;
  // Where the HEADER section's variables begin.
  bool found = false;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
};

// Reads from the filer's current position (the start of the file) through
// the first section when it is HEADER; leaves the filer wherever it stopped.
void qxDxfScanHeader(QxDbCommonDxfFilerImpl* filer, QxDxfHeaderScan& scan);

// Reads the variables of a HEADER section into a database, then, once the
// other sections are loaded, resolves the names it kept.
class QxDxfHeaderReader {
public:
  QxDxfHeaderReader();
  ~QxDxfHeaderReader();
  QxDxfHeaderReader(const QxDxfHeaderReader&) = delete;
  QxDxfHeaderReader& operator=(const QxDxfHeaderReader&) = delete;

  // Reads groups 9 and their values until the next group ends the data
  // (0, 100, 101, 1001). A group other than 9 where a name belongs fails
  // with "Invalid group code". Unknown names and refused values are
  // reported to `audit` when given, else to the host services' warnings,
  // and reading goes on.
  void read(QxDbDatabase* database, QxDbDxfFiler* filer, QxAuditInfo* audit = nullptr);

  // Sets the current layer, linetype, styles, UCSs and arrowheads from the
  // names read.
  void resolve(QxDbDatabase* database);

  // A drawing whose viewport table has no "*Active" record gets one (and
  // a viewport table when it has none), with the view, snap and grid of
  // the header's $VIEWCTR, $VIEWSIZE, $VIEWDIR, $SNAP..., $GRID... and
  // $FASTZOOM; values the header lacks or that cannot make a view keep the
  // defaults of the drawing's measurement system.
  void addActiveViewport(QxDbDatabase* database);

  // The maintenance release of $ACADMAINTVER; -1 when the header had none.
  int maintenanceRelease() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};
