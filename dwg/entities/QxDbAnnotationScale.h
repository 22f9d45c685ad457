// Annotation scale contexts: the run-time mirrors of the drawing's scale
// objects (QxDbScale) in the two collections "ACDB_ANNOTATIONSCALES" and
// "ACDB_ANNOTATIONSCALE_VIEW_COLLECTION". A context that knows its scale
// object reads and writes the units through it; one made without a scale
// object (a temporary context) uses its own fields.
#pragma once

#include "dwg/entities/QxDbObjectContext.h"

#include <memory>

inline constexpr const char16_t* kQxAnnotationScalesCollection = u"ACDB_ANNOTATIONSCALES";
inline constexpr const char16_t* kQxAnnotationScaleViewsCollection = u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION";

// The data of a scale as both a context and a scale object keep it.
struct QxDbAnnotationScaleImpl {
  QxString name;
  double paperUnits = 1.0;
  double drawingUnits = 1.0;
  // The unit scale "1:1" of the default list.
  bool unitScale = false;
  // Not made from a stored scale.
  bool temporary = true;
  // The scale object mirrored (a scale object leaves its own null).
  QxDbObjectId scaleId;
};

class QxDbAnnotationScale : public QxDbObjectContext {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScale);

public:
  // A new context with the defaults through the registered class;
  // eNotInitializedYet when the class is not registered.
  static QxSmartPtr<QxDbAnnotationScale> createObject();
  ~QxDbAnnotationScale() override;

  // The own name, else the scale object's name, else empty.
  QxString name() const override;
  // Renames the scale object too (which re-files the collections' members).
  QxResult setName(const QxString& name) override;
  QxDbObjectId uniqueIdentifier() const override;
  QxString collectionName() const override;

  // Through the scale object when there is one.
  virtual double paperUnits() const;
  // eInvalidInput for a value not above 0.
  virtual QxResult setPaperUnits(double value);
  virtual double drawingUnits() const;
  virtual QxResult setDrawingUnits(double value);
  // Paper units divided by drawing units. Through a scale object whose
  // drawing units are 0 the factor is 0.0; a context without scale object
  // leaves `factor` untouched and answers eArithmeticOverflow then.
  virtual QxResult scaleFactor(double& factor) const;
  virtual bool isTemporary() const;
  virtual bool matchesScaleId(QxDbObjectId id) const;
  // Copies the six fields from another annotation scale or from a scale
  // object; any other class changes nothing.
  virtual void copyFrom(const QxRxObject* source);
  void copyContentsFrom(const QxRxObject* other) override { copyFrom(other); }

  QxDbAnnotationScaleImpl& data() const { return *data_; }

protected:
  QxDbAnnotationScale();

private:
  std::unique_ptr<QxDbAnnotationScaleImpl> data_;
};

using QxDbAnnotationScalePtr = QxSmartPtr<QxDbAnnotationScale>;

// The same scale as a member of the view collection.
class QxDbAnnotationScaleView : public QxDbAnnotationScale {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleView);

public:
  static QxSmartPtr<QxDbAnnotationScaleView> createObject();
  QxString collectionName() const override;

protected:
  QxDbAnnotationScaleView() = default;
};

using QxDbAnnotationScaleViewPtr = QxSmartPtr<QxDbAnnotationScaleView>;
