#include "dwg/entities/QxDbAnnotationScale.h"

#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbScaleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr double kZeroUnits = 1e-10;

bool isNonZero(double value) { return value > kZeroUnits || value < -kZeroUnits; }

QxRxObjectPtr newScaleContext() { return QxRxObjectImpl<QxDbAnnotationScale, QxRxObject>::createObject(); }
QxRxObjectPtr newViewContext() { return QxRxObjectImpl<QxDbAnnotationScaleView, QxRxObject>::createObject(); }

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScale, QxDbObjectContext, newScaleContext)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScaleView, QxDbAnnotationScale, newViewContext)

QxDbAnnotationScale::QxDbAnnotationScale() : data_(std::make_unique<QxDbAnnotationScaleImpl>()) {}

QxDbAnnotationScale::~QxDbAnnotationScale() = default;

QxDbAnnotationScalePtr QxDbAnnotationScale::createObject() { return qxCreateRegistered<QxDbAnnotationScale>(desc()); }

QxDbAnnotationScaleViewPtr QxDbAnnotationScaleView::createObject()
{
  return qxCreateRegistered<QxDbAnnotationScaleView>(desc());
}

QxString QxDbAnnotationScale::name() const
{
  if (!data_->name.isEmpty())
    return data_->name;
  if (data_->scaleId.isValid())
    return qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForRead)->scaleName();
  return QxString();
}

QxResult QxDbAnnotationScale::setName(const QxString& name)
{
  data_->name = name;
  if (data_->scaleId.isValid())
    qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForWrite)->setScaleName(name);
  return eOk;
}

QxDbObjectId QxDbAnnotationScale::uniqueIdentifier() const { return data_->scaleId; }

QxString QxDbAnnotationScale::collectionName() const { return QxString(kQxAnnotationScalesCollection); }

QxString QxDbAnnotationScaleView::collectionName() const { return QxString(kQxAnnotationScaleViewsCollection); }

double QxDbAnnotationScale::paperUnits() const
{
  if (data_->scaleId.isValid())
    return qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForRead)->paperUnits();
  return data_->paperUnits;
}

QxResult QxDbAnnotationScale::setPaperUnits(double value)
{
  if (!(value > 0.0))
    return eInvalidInput;
  data_->paperUnits = value;
  if (data_->scaleId.isValid())
    qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForWrite)->setPaperUnits(value);
  return eOk;
}

double QxDbAnnotationScale::drawingUnits() const
{
  if (data_->scaleId.isValid())
    return qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForRead)->drawingUnits();
  return data_->drawingUnits;
}

QxResult QxDbAnnotationScale::setDrawingUnits(double value)
{
  if (!(value > 0.0))
    return eInvalidInput;
  data_->drawingUnits = value;
  if (data_->scaleId.isValid())
    qxDbOpenOrThrow<QxDbScale>(data_->scaleId, QxDb::kForWrite)->setDrawingUnits(value);
  return eOk;
}

QxResult QxDbAnnotationScale::scaleFactor(double& factor) const
{
  if (data_->scaleId.isValid()) {
    QxDbObjectPtr object = data_->scaleId.openObject(QxDb::kForRead);
    if (auto* scale = dynamic_cast<QxDbScale*>(object.get())) {
      const double drawing = scale->drawingUnits();
      factor = isNonZero(drawing) ? scale->paperUnits() / drawing : 0.0;
      return eOk;
    }
  }
  if (!isNonZero(data_->drawingUnits))
    return eArithmeticOverflow;
  factor = data_->paperUnits / data_->drawingUnits;
  return eOk;
}

bool QxDbAnnotationScale::isTemporary() const { return data_->temporary; }

bool QxDbAnnotationScale::matchesScaleId(QxDbObjectId id) const { return id == data_->scaleId; }

void QxDbAnnotationScale::copyFrom(const QxRxObject* source)
{
  if (auto* context = dynamic_cast<const QxDbAnnotationScale*>(source)) {
    if (context != this)
      *data_ = *context->data_;
    return;
  }
  if (auto* scale = dynamic_cast<const QxDbScale*>(source))
    *data_ = static_cast<const QxDbAnnotationScaleImpl&>(*scale->scaleImpl());
}
