#include "dwg/entities/QxDbColor.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

QxRxClass* g_colorClass = nullptr;

const char16_t* const kSubclass = u"AcDbColor";
const char16_t* const kMarker = u"DBColXD";
// The newest file version that cannot carry true colours.
constexpr int kLastIndexOnlyVersion = 23;

QxSmartPtr<QxResBuf> item(int code)
{
  return QxResBuf::newRb(code);
}

bool isMarker(const QxResBuf* buffer)
{
  return buffer->restype() == 1000 && buffer->getString() == QxString(kMarker);
}

} // namespace

class QxDbColorImpl : public QxDbObjectImpl {
public:
  // Files up to version 23 get the colour in the "ACAD" extended data.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  // Takes the colour back from the "ACAD" extended data.
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  QxCmColor color{QxCmEntityColor::kByLayer};
};

void QxDbColorImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  if (format != 0 || version > kLastIndexOnlyVersion)
    return;
  QxSmartPtr<QxResBuf> marker = item(1000);
  marker->setString(QxString(kMarker));
  QxSmartPtr<QxResBuf> index = item(1070);
  index->setInt16(QxCmEntityColor::lookUpACI(color.red(), color.green(), color.blue()));
  QxSmartPtr<QxResBuf> value = item(1071);
  value->setInt32(static_cast<std::int32_t>(color.color()));
  QxSmartPtr<QxResBuf> key = item(1000);
  key->setString(color.bookColorKey());
  marker->setNext(index.get());
  index->setNext(value.get());
  value->setNext(key.get());
  qxAppendAcadXData(object, marker);
}

void QxDbColorImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  QxSmartPtr<QxResBuf> chain = getXData(QxString(u"ACAD"), false);
  if (!chain)
    return;
  QxResBuf* before = chain.get();
  while (before->next() && !isMarker(before->next()))
    before = before->next();
  QxResBuf* marker = before->next();
  if (!marker)
    return;
  QxResBuf* index = marker->next();
  QxResBuf* value = index ? index->next() : nullptr;
  QxResBuf* key = value ? value->next() : nullptr;
  if (!key)
    return;
  // Items of other types throw here; the colour then stays as read.
  index->getInt16();
  const auto packed = static_cast<std::uint32_t>(value->getInt32());
  const QxString names = key->getString();
  color.setColor(packed);
  if (!color.setNamesFromBookColorKey(names))
    color.setNames(QxString(), QxString());
  QxSmartPtr<QxResBuf> after(key->next());
  before->setNext(after.get());
  // A chain left with its application name alone removes that
  // application's data.
  replaceXData(chain.get(), false, 16384, false);
}

// ---- class ----------------------------------------------------------------------

QxRxClass* QxDbColor::desc() { return g_colorClass; }

QxRxClass* QxDbColor::classDescriptor() const { return g_colorClass; }

QxRxObject* QxDbColor::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_colorClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbColor::rxInit()
{
  qxDbRegisterDbxClass(g_colorClass, QxString(kSubclass), QxDbObject::desc(), pseudoConstructor, 23, 14, 0, u"DBCOLOR", 0x180);
}

void QxDbColor::rxUninit() { qxRemoveClassBody(g_colorClass); }

QxRxObjectPtr QxDbColor::pseudoConstructor() { return QxRxObjectPtr(QxDbColorPtr(new QxDbColor, kQxAttach)); }

QxDbColorPtr QxDbColor::createObject() { return qxCreateRegistered<QxDbColor>(g_colorClass); }

QxDbColor::QxDbColor() : QxDbObject(new QxDbColorImpl) {}

QxDbColor::~QxDbColor() = default;

QxCmColor QxDbColor::color() const { return static_cast<QxDbColorImpl*>(requireOpenForRead())->color; }

void QxDbColor::setColor(const QxCmColor& color)
{
  requireOpenForWrite();
  static_cast<QxDbColorImpl*>(impl())->color = color;
}

QxCmEntityColor QxDbColor::entityColor() const
{
  QxCmEntityColor value;
  value.setColor(color().color());
  return value;
}

QxResult QxDbColor::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  static_cast<QxDbColorImpl*>(impl())->color.dwgIn(filer);
  return eOk;
}

void QxDbColor::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  static_cast<QxDbColorImpl*>(impl())->color.dwgOut(filer);
}

QxResult QxDbColor::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (filer->atSubclassData(QxString(kSubclass))) {
    QxCmColor& color = static_cast<QxDbColorImpl*>(impl())->color;
    color = QxCmColor(QxCmEntityColor::kByLayer);
    if (!filer->atSubclassDataEnd())
      color.dxfIn(filer, 0);
  }
  return eOk;
}

void QxDbColor::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  if (filer->dwgVersion() > kLastIndexOnlyVersion)
    static_cast<QxDbColorImpl*>(impl())->color.dxfOut(filer, 0);
}
