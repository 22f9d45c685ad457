// The shared frame of the header-variable and dimension-variable setters
// of QxDbDatabase. Internal to the DWG core.
//
// Header variables: check (skipped while the database replays undo),
// compare, the will-change announcements (generic, the variable's own,
// the editors), the write check, the undo record, the store, the changed
// announcements. Dimension variables: the check always, compare, then
// the write check and the undo record before the will-change
// announcements; they are named in upper case in notifications and in
// lower case in errors. An equal value ends the call before anything else.
#pragma once

#include "dwg/core/QxDbHeaderVarInfo.h"

#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <vector>

class QxDbDatabase;
class QxDbDatabaseImpl;
class QxDbDwgFiler;
class QxDbObjectId;
class QxDbViewport;
class QxDbAnnotationScale;
class QxResBuf;

struct QxDbHeaderVarRule {
  const char* name; // upper case
  const QxHeaderVarInfo* info; // its table entry (undo code and value form)
  QxHeaderVarCheckKind check;
  double lower; // the ends a Range check tests
  double upper;
  double reportLower; // the ends a refusal reports
  double reportUpper;
  bool dimension;
  void (QxDbDatabaseImpl::*changing)(QxDbDatabase*);
  void (QxDbDatabaseImpl::*changed)(QxDbDatabase*);
  // Object ids: the symbol table a non-null id must be a record of (null:
  // no test), and whether the null id passes.
  QxDbObjectId (QxDbDatabase::*table)() const = nullptr;
  // Or the dictionary a non-null id must be an entry of.
  QxDbObjectId (*dictionary)(const QxDbDatabase*) = nullptr;
  bool nullAllowed = true;
  // PDMODE: 0..4, alone or plus 32, 64 or 96.
  bool pointMode = false;
  // SPLINESEGS: every value but 0, negative ones included.
  bool nonZero = false;
  // MLEADERSCALE: only 0 while the current multileader style is annotative.
  bool mleaderScale = false;
  // Colours of method None, transparencies of method 3: refused.
  bool refuseNone = false;
  // Reals equal within this distance (0: exactly), compared before the
  // check.
  double tolerance = 0.0;
  // ANNOTATIVEDWG: every value, the stored one included, is refused while
  // the database holds an annotative-drawing lock.
  bool annotativeLock = false;
  // No compare step: an equal value is announced, recorded and stored.
  bool alwaysChange = false;
};

// The rule of one variable: the check and ends of its table row, with
// what the row cannot say (ends widened by 1e-10 while the refusal
// reports the ends themselves, the table of an id, the colour and
// transparency tests, TEXTSIZE's tolerance).
QxDbHeaderVarRule qxDbHeaderVarRule(const char* name, QxHeaderVarCheckKind check, double lower, double upper,
                                    bool dimension, void (QxDbDatabaseImpl::*changing)(QxDbDatabase*),
                                    void (QxDbDatabaseImpl::*changed)(QxDbDatabase*));

// Runs the frame for one change of `field` to `value`; true when the
// value was stored (false for an equal one). Defined for the value types
// of QX_HDR_CPP_*.
template <class T>
bool qxDbSetHeaderVar(QxDbDatabase* database, const QxDbHeaderVarRule& rule, T& field, const T& value);

// The check step of the frame alone: throws as the setter would refuse
// `value`, stores nothing. Defined for the value types of the dimension
// variables.
template <class T>
void qxDbCheckHeaderVarValue(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const T& value);

// Undo code 6: dimension variables by DIMSTYLE group code, a count of
// pairs then each pair as two buffers (a 1070 group code, the value in
// the variable's override encoding). The replay checks every pair first
// (a group code buffer, a value of the variable's type: else 68 "Invalid
// ResBuf"; a value its setter takes: else the setter's refusal) and
// changes nothing when one fails; pairs of unknown group codes are passed
// over. Then it stores the values and records the previous ones as
// code 6 for redo.
void qxDbRestoreDimVarsFromResBufs(QxDbDatabase* database, QxDbDwgFiler* filer);
void qxDbWriteDimVarPairs(QxDbDwgFiler* filer, const std::vector<QxSmartPtr<QxResBuf>>& pairs);

// Whether the database replays recorded changes (header-variable checks
// are skipped then).
bool qxDbIsReplayingUndo(const QxDbDatabase* database);

// Replays a database undo record of a header or dimension variable that
// has a setter: reads the old value (qxDbUndoReadValue) and hands it to
// the setter. False for a code of no such variable (nothing read).
bool qxDbReplayHeaderVarUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code);

// The replays of the dimension variables' records (QxDbDimVarSetter.cpp)
// and of the generated header setters (QxDbHeaderVarSetters.cpp).
bool qxDbReplayDimVarUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code);
bool qxDbReplayHeaderSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code);
// The same for TEXTSIZE and TEXTSTYLE (QxDbHeaderVarSetterText.cpp).
bool qxDbReplayTextSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code);
// The same for CMLEADERSTYLE, through its public setter
// (QxDbHeaderVarSetterMLeader.cpp).
bool qxDbReplayMLeaderSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code);

// The replay of a CANNOSCALE record: the scale of the recorded name in
// "ACDB_ANNOTATIONSCALES" (null when none is left) goes to the public
// setter.
void qxDbReplayCannoscaleUndo(QxDbDatabase* database, QxDbDwgFiler* filer);
// Makes `scale` the viewport's annotation scale (kept as a reference to
// its scale object in the viewport's "ASDK_XREC_ANNOTATION_SCALE_INFO"
// xrecord); the viewport's whole state is recorded for undo.
void qxDbAssignViewportAnnotationScale(QxDbViewport* viewport, const QxDbAnnotationScale* scale);
// The viewport's own annotation scale as that xrecord names it; null when
// it names none or a scale the database no longer lists.
QxSmartPtr<QxDbAnnotationScale> qxDbViewportAnnotationScale(const QxDbViewport* viewport);
