// The record of a visual style: the graphics visual style that holds the
// 58 properties with their operation codes and the style type, plus what
// only the database object keeps. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/gi/QxGiVisualStyle.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <memory>

class QxDbVisualStyle;

// What the graphics system gets of a style: its properties as they are,
// except that the silhouette colour (property 20) always reads "none".
// A style whose property 28 is set shows as the plain "2dWireframe" style
// instead.
class QxDbVisualStyleMorpher : public QxGiVisualStyle {
public:
  explicit QxDbVisualStyleMorpher(QxGiVisualStyle* source);
  ~QxDbVisualStyleMorpher() override;

  // Picks the target again from the source's property 28.
  void update();
  const QxGiVisualStyle& target() const { return *target_; }

  QxGiFaceStyle& faceStyle() override;
  const QxGiFaceStyle& faceStyle() const override;
  QxGiEdgeStyle& edgeStyle() override;
  const QxGiEdgeStyle& edgeStyle() const override;
  QxGiDisplayStyle& displayStyle() override;
  const QxGiDisplayStyle& displayStyle() const override;
  void setFaceStyle(const QxGiFaceStyle& source) override;
  void setEdgeStyle(const QxGiEdgeStyle& source) override;
  void setDisplayStyle(const QxGiDisplayStyle& source) override;
  bool setType(std::int32_t type) override;
  std::int32_t type() const override;
  using QxGiVisualStyle::setProperty;
  bool setProperty(int number, const QxGiVariant* value, std::int32_t operation) override;
  bool setPropertyOperation(int number, std::int32_t operation) override;
  QxGiVariantPtr property(int number, std::int32_t* operation = nullptr) const override;
  std::int32_t propertyOperation(int number) const override;

private:
  QxGiVisualStyle* source_;
  QxGiVisualStyle* target_;
  std::unique_ptr<QxGiVisualStyleDataContainer> plain_;
};

class QxDbVisualStyleImpl : public QxDbObjectImpl {
public:
  QxDbVisualStyleImpl();
  ~QxDbVisualStyleImpl() override;

  static QxDbVisualStyleImpl* of(const QxDbVisualStyle* style);

  // Before a save to an older version: an unused anonymous custom style
  // goes; what the file cannot hold goes into extended data and the
  // round-trip xrecord.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  // After a load: takes back what the round-trip data kept.
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  // Stores a value keeping the property's operation code.
  void put(int number, const QxGiVariant& value);

  QxGiVisualStyleDataContainer style;
  QxSmartPtr<QxDbVisualStyleMorpher> morpher;
  QxString description;
  bool internalUseOnly = false;
  // Carried by the R2007 DWG form and the DXF forms up to R2007 alone.
  double reservedDouble = 0.0;
  std::int16_t propertyFormatVersion = 3;
};
