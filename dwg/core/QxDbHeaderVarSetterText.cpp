// TEXTSIZE and TEXTSTYLE: the current text height and text style, kept in
// step with the last height used of the current style.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUndo.h"
#include "runtime/core/QxError.h"

void QxDbDatabase::setTEXTSIZE(const double& value)
{
  static const QxDbHeaderVarRule rule =
      qxDbHeaderVarRule("TEXTSIZE", QxHeaderVarCheckKind::Positive, 0, 0, false,
                        &QxDbDatabaseImpl::notifyTEXTSIZEChanging, &QxDbDatabaseImpl::notifyTEXTSIZEChanged);
  if (!qxDbSetHeaderVar(this, rule, dbImpl_->header.m_TEXTSIZE, value))
    return;
  // A drawing without a current text style has no last height to keep.
  const QxDbObjectId styleId = getTEXTSTYLE();
  if (!styleId.isNull())
    qxDbOpenOrThrow<QxDbTextStyleTableRecord>(styleId, QxDb::kForWrite)->setPriorSize(value);
}

void QxDbDatabase::setTEXTSTYLE(const QxDbObjectId& value)
{
  static const QxDbHeaderVarRule rule =
      qxDbHeaderVarRule("TEXTSTYLE", QxHeaderVarCheckKind::Special, 0, 0, false,
                        &QxDbDatabaseImpl::notifyTEXTSTYLEChanging, &QxDbDatabaseImpl::notifyTEXTSTYLEChanged);
  if (!qxDbSetHeaderVar(this, rule, dbImpl_->header.m_TEXTSTYLE, value))
    return;
  // Undo may bring back an id that names no text style (a drawing that
  // had none current): the text size then stays as it is.
  if (qxDbIsReplayingUndo(this)) {
    QxSmartPtr<QxDbObject> object = value.openObject(QxDb::kForRead);
    if (auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(object.get()))
      dbImpl_->header.m_TEXTSIZE = style->priorSize();
    return;
  }
  dbImpl_->header.m_TEXTSIZE = qxDbOpenOrThrow<QxDbTextStyleTableRecord>(value, QxDb::kForRead)->priorSize();
}

bool qxDbReplayTextSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  if (code == kQxDbUndoTextSize) {
    double value = 0;
    qxDbUndoReadValue(filer, *qxHeaderVarFind("TEXTSIZE"), value);
    database->setTEXTSIZE(value);
    return true;
  }
  if (code == kQxDbUndoTextStyle) {
    QxDbObjectId value;
    qxDbUndoReadValue(filer, *qxHeaderVarFind("TEXTSTYLE"), value);
    database->setTEXTSTYLE(value);
    return true;
  }
  return false;
}
