// Tone operator parameters kept in two xrecords of an object's extension
// dictionary.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecord.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiToneOperator.h"

namespace {

const char16_t* const kToneKey = u"ADSK_XREC_TONE_OPERATOR_INFO";
const char16_t* const kPhotoKey = u"ADSK_XREC_PHOTOGRAPHIC_TONE_OPERATOR_INFO";
constexpr std::uint32_t kTrueColorMethod = 0xC2u << 24;

// The xrecord `key` of `object`'s extension dictionary, opened in `mode`;
// null when there is none.
QxDbXrecordPtr findXrecord(const QxDbObject* object, const char16_t* key, QxDb::OpenMode mode)
{
  QxDbObjectPtr dictionary = object->extensionDictionary().openObject(QxDb::kForRead);
  auto* extension = dynamic_cast<QxDbDictionary*>(dictionary.get());
  if (!extension)
    return QxDbXrecordPtr();
  QxDbObjectPtr entry = extension->getAt(QxString(key), mode);
  return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(entry.get()));
}

void replaceData(QxDbObject* object, const char16_t* key, const QxDbRbChainBuilder& chain)
{
  QxDbXrecordPtr xrecord = findXrecord(object, key, QxDb::kForWrite);
  if (!xrecord)
    xrecord = object->xrecordByName(QxString(key));
  xrecord->setFromRbChain(chain.head(), object->database());
}

QxSmartPtr<QxGiToneOperatorParameters> createParameters(QxRxClass* descriptor)
{
  if (!descriptor)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr object = descriptor->create();
  return QxSmartPtr<QxGiToneOperatorParameters>(dynamic_cast<QxGiToneOperatorParameters*>(object.get()));
}

QxCmEntityColor trueColor(const QxResBuf* item)
{
  QxCmEntityColor color;
  color.setColor(kTrueColorMethod | (static_cast<std::uint32_t>(item->getInt32()) & 0xFFFFFFu));
  return color;
}

} // namespace

void qxWriteToneOperatorXrecords(QxDbObject* object, const QxGiToneOperatorParameters& parameters, double value,
                                 const double* pair)
{
  QxDbRbChainBuilder tone;
  tone.flag(70, parameters.firstSwitch());
  tone.real(40, value);
  tone.flag(71, parameters.secondSwitch());
  tone.flag(72, parameters.thirdSwitch());
  const QxCmEntityColor reference = parameters.referenceColor();
  tone.int16(62, reference.colorIndex());
  tone.add(420)->setInt32(static_cast<std::int32_t>(reference.color() & 0xFFFFFFu));
  tone.add(291)->setBool(false);
  tone.flag(73, parameters.fourthSwitch());
  tone.real(41, parameters.firstLevel());
  tone.real(42, parameters.secondLevel());
  tone.real(43, parameters.thirdLevel());
  tone.int16(74, static_cast<int>(parameters.exteriorDaylight()));
  replaceData(object, kToneKey, tone);

  const auto* photo = dynamic_cast<const QxGiPhotographicExposureParameters*>(&parameters);
  if (!photo)
    return;
  QxDbRbChainBuilder exposure;
  exposure.flag(70, photo->firstSwitch());
  exposure.real(41, photo->firstLevel());
  exposure.real(40, photo->exposure());
  exposure.real(41, photo->whiteBalance());
  exposure.real(42, pair ? pair[0] : 0.0);
  exposure.real(43, pair ? pair[1] : 0.0);
  replaceData(object, kPhotoKey, exposure);
}

bool qxReadToneOperatorXrecords(const QxDbObject* object, QxSmartPtr<QxGiToneOperatorParameters>& parameters,
                                double* value, double* pair)
{
  QxDbXrecordPtr tone = findXrecord(object, kToneKey, QxDb::kForRead);
  QxDbXrecordPtr photo = findXrecord(object, kPhotoKey, QxDb::kForRead);
  if (!tone && !photo)
    return false;
  parameters = createParameters(photo ? QxGiPhotographicExposureParameters::desc()
                                      : QxGiToneOperatorParameters::desc());
  if (!parameters)
    throw QxError(eNotInitializedYet);
  QxGiToneOperatorParameters& p = *parameters;
  if (tone) {
    QxResBufPtr chain = tone->rbChain(object->database());
    QxCmEntityColor current = p.referenceColor();
    for (const QxResBuf* item = chain.get(); item; item = item ? item->next() : nullptr) {
      switch (item->restype()) {
      case 40:
        if (value)
          *value = item->getDouble();
        break;
      case 41:
        p.setFirstLevel(item->getDouble());
        break;
      case 42:
        p.setSecondLevel(item->getDouble());
        break;
      case 43:
        p.setThirdLevel(item->getDouble());
        break;
      case 70:
        p.setFirstSwitch(item->getInt16() != 0);
        break;
      case 71:
        p.setSecondSwitch(item->getInt16() != 0);
        break;
      case 72:
        p.setThirdSwitch(item->getInt16() != 0);
        break;
      case 73:
        p.setFourthSwitch(item->getInt16() != 0);
        break;
      case 74:
        p.setExteriorDaylight(
            static_cast<QxGiToneOperatorParameters::ExteriorDaylightMode>(item->getInt16()));
        break;
      case 62:
        current.setColorIndex(item->getInt16());
        if (!item->next())
          break;
        item = item->next();
        current = trueColor(item);
        p.setReferenceColor(current);
        item = item->next(); // the 291 after the colour
        break;
      case 420:
        current = trueColor(item);
        p.setReferenceColor(current);
        item = item->next();
        break;
      case 291:
        p.setReferenceColor(current);
        break;
      default:
        break;
      }
    }
  }
  if (photo) {
    auto* exposure = dynamic_cast<QxGiPhotographicExposureParameters*>(&p);
    QxResBufPtr chain = photo->rbChain(object->database());
    bool firstLevelSeen = false;
    for (const QxResBuf* item = chain.get(); item; item = item->next()) {
      switch (item->restype()) {
      case 40:
        if (exposure)
          exposure->setExposure(item->getDouble());
        break;
      case 41:
        if (!firstLevelSeen) {
          firstLevelSeen = true;
          if (!tone)
            p.setFirstLevel(item->getDouble());
        } else if (exposure) {
          exposure->setWhiteBalance(item->getDouble());
        }
        break;
      case 42:
        if (pair)
          pair[0] = item->getDouble();
        break;
      case 43:
        if (pair)
          pair[1] = item->getDouble();
        break;
      case 70:
        if (!tone)
          p.setFirstSwitch(item->getInt16() != 0);
        break;
      default:
        break;
      }
    }
  }
  return true;
}

void qxCopyStoredToneOperatorParameters(const QxDbObject* object, QxGiToneOperatorParameters& parameters)
{
  QxSmartPtr<QxGiToneOperatorParameters> stored;
  if (!qxReadToneOperatorXrecords(object, stored) || !stored) {
    parameters = QxGiToneOperatorParameters();
    return;
  }
  auto* target = dynamic_cast<QxGiPhotographicExposureParameters*>(&parameters);
  auto* source = dynamic_cast<QxGiPhotographicExposureParameters*>(stored.get());
  if (target && source)
    *target = *source;
  else
    parameters = *stored;
}

void qxSetToneOperatorParameters(QxDbObject* object, const QxGiToneOperatorParameters& parameters)
{
  qxWriteToneOperatorXrecords(object, parameters, 0.0);
}
