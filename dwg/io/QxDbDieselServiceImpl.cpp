#include "dwg/io/QxDbDieselServiceImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbUnitsFormatter.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxStringConvert.h"

#include <cstdint>
#include <cstdlib>
#include <string>

QxDbDieselServiceImpl::QxDbDieselServiceImpl(QxDbDatabase* database) : database_(database) {}

QxDbDieselServiceImpl::~QxDbDieselServiceImpl() = default;

bool QxDbDieselServiceImpl::getSystemVariable(const QxString& name, QxString& text)
{
  text = QxString();
  try {
    QxSmartPtr<QxSysVarInfo> info = qxDbFindSysVar(name);
    if (!info || !info->getter)
      return false;
    QxSmartPtr<QxResBuf> value = info->getter(database_.get());
    if (!value)
      return true;
    if (info->converter)
      info->converter(database_.get(), value.get(), 0);
    // Strings stand as they are; everything else takes its usual text form.
    text = value->restype() == 5005 ? value->getString() : qxDbSysVarValueText(database_.get(), value.get());
    return true;
  } catch (const QxError&) {
    // A variable that cannot be read counts as unknown.
    text = QxString();
    return false;
  }
}

void QxDbDieselServiceImpl::getUnitSettings(int* angularUnits, int* angularPrecision, int* linearUnits,
                                            int* linearPrecision, int* zeroSuppression, int* unitMode)
{
  QxDbDatabase* db = database_.get();
  if (angularUnits)
    *angularUnits = db ? db->getAUNITS() : 0;
  if (angularPrecision)
    *angularPrecision = db ? db->getAUPREC() : 0;
  if (linearUnits)
    *linearUnits = db ? db->getLUNITS() : 2;
  if (linearPrecision)
    *linearPrecision = db ? db->getLUPREC() : 4;
  if (zeroSuppression)
    *zeroSuppression = db ? static_cast<std::uint8_t>(db->getDIMZIN()) : 0;
  if (unitMode)
    *unitMode = db ? db->getUNITMODE() : 0;
}

bool QxDbDieselServiceImpl::getEnvironmentVariable(const QxString& name, QxString& text)
{
  text = QxString();
  const std::string narrow = qxWideToNarrow(CP_SYSTEM, name.c_str(), name.length());
  const char* value = std::getenv(narrow.c_str());
  if (!value)
    return false;
  text = QxString(value, CP_SYSTEM);
  return true;
}

bool QxDbDieselServiceImpl::getDrawingProperty(const QxString& name, QxString& text)
{
  text = QxString();
  if (!database_)
    return false;
  try {
    QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(database_.get());
    if (!info)
      return false;
    if (name.length() > 0 && name.charAt(0) == u'%')
      return info->getCustomSummaryInfo(name.mid(1), text);
    using Getter = QxString (QxDbDatabaseSummaryInfo::*)() const;
    static const struct {
      const char16_t* name;
      Getter getter;
    } kProperties[] = {
        {u"TITLE", &QxDbDatabaseSummaryInfo::getTitle},
        {u"SUBJECT", &QxDbDatabaseSummaryInfo::getSubject},
        {u"AUTHOR", &QxDbDatabaseSummaryInfo::getAuthor},
        {u"KEYWORDS", &QxDbDatabaseSummaryInfo::getKeywords},
        {u"COMMENTS", &QxDbDatabaseSummaryInfo::getComments},
        {u"LASTSAVEDBY", &QxDbDatabaseSummaryInfo::getLastSavedBy},
        {u"REVISIONNUMBER", &QxDbDatabaseSummaryInfo::getRevisionNumber},
        {u"HYPERLINKBASE", &QxDbDatabaseSummaryInfo::getHyperlinkBase},
    };
    for (const auto& property : kProperties) {
      if (name == QxString(property.name)) {
        text = (info.get()->*property.getter)();
        return true;
      }
    }
    return false;
  } catch (const QxError&) {
    text = QxString();
    return false;
  }
}
