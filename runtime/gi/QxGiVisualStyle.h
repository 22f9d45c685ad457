// Visual styles: how a view shades faces, draws edges and post-processes its
// image. A style is a fixed set of 58 numbered properties, each a typed
// graphics variant with an operation (0 inherit, 1 set, 2 switch off), plus
// a style type. The face, edge and display facades reach properties 0 to 27
// (and 53) by name. QxGiVisualStyleDataContainer is the storage every
// free-standing style builds on.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmColorBase.h"
#include "runtime/gi/QxGiVariant.h"

#include <cstdint>

class QxCmEntityColor;
class QxString;

class QxGiFaceStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiFaceStyle);

public:
  virtual void setLightingModel(std::int32_t model) = 0;
  virtual std::int32_t lightingModel() const = 0;
  virtual void setLightingQuality(std::int32_t quality) = 0;
  virtual std::int32_t lightingQuality() const = 0;
  virtual void setFaceColorMode(std::int32_t mode) = 0;
  virtual std::int32_t faceColorMode() const = 0;
  virtual void setFaceModifiers(std::int32_t modifiers) = 0;
  virtual void setFaceModifierFlag(std::int32_t bits, bool enable) = 0;
  virtual std::int32_t faceModifiers() const = 0;
  virtual bool isFaceModifierFlagSet(std::int32_t bits) const = 0;
  // `raiseModifier` also sets bit 1 of the face modifiers.
  virtual void setOpacityLevel(double level, bool raiseModifier) = 0;
  virtual double opacityLevel() const = 0;
  // `raiseModifier` also sets bit 2 of the face modifiers.
  virtual void setHighlightLevel(double level, bool raiseModifier) = 0;
  virtual double highlightLevel() const = 0;
  // `setColorMode` also sets the face colour mode to 3 (mono).
  virtual void setMonoColor(const QxCmColorBase& color, bool setColorMode) = 0;
  virtual QxCmColorBase& monoColor() = 0;
  virtual const QxCmColorBase& monoColor() const = 0;

protected:
  QxGiFaceStyle() = default;
};

class QxGiEdgeStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiEdgeStyle);

public:
  virtual void setEdgeModel(std::int32_t model) = 0;
  virtual std::int32_t edgeModel() const = 0;
  virtual void setEdgeStyles(std::int32_t styles) = 0;
  virtual void setEdgeStyleFlag(std::int32_t bits, bool enable) = 0;
  virtual std::int32_t edgeStyles() const = 0;
  virtual bool isEdgeStyleFlagSet(std::int32_t bits) const = 0;
  virtual void setIntersectionColor(const QxCmColorBase& color) = 0;
  virtual QxCmColorBase& intersectionColor() = 0;
  virtual const QxCmColorBase& intersectionColor() const = 0;
  virtual void setObscuredColor(const QxCmColorBase& color) = 0;
  virtual QxCmColorBase& obscuredColor() = 0;
  virtual const QxCmColorBase& obscuredColor() const = 0;
  virtual void setObscuredLinetype(std::int32_t pattern) = 0;
  virtual std::int32_t obscuredLinetype() const = 0;
  virtual void setIntersectionLinetype(std::int32_t pattern) = 0;
  virtual std::int32_t intersectionLinetype() const = 0;
  virtual void setCreaseAngle(double angle) = 0;
  virtual double creaseAngle() const = 0;
  virtual void setEdgeModifiers(std::int32_t modifiers) = 0;
  virtual void setEdgeModifierFlag(std::int32_t bits, bool enable) = 0;
  virtual std::int32_t edgeModifiers() const = 0;
  virtual bool isEdgeModifierFlagSet(std::int32_t bits) const = 0;
  virtual void setEdgeColor(const QxCmColorBase& color) = 0;
  virtual QxCmColorBase& edgeColor() = 0;
  virtual const QxCmColorBase& edgeColor() const = 0;
  // The setters with `raiseModifier` also set their bit of the edge
  // modifiers: level 128, width 4, overhang 1, jitter 2, amount 256,
  // halo gap 16.
  virtual void setEdgeLevel(double level, bool raiseModifier) = 0;
  virtual double edgeLevel() const = 0;
  virtual void setEdgeWidth(std::int32_t width, bool raiseModifier) = 0;
  virtual std::int32_t edgeWidth() const = 0;
  virtual void setOverhangAmount(std::int32_t amount, bool raiseModifier) = 0;
  virtual std::int32_t overhangAmount() const = 0;
  virtual void setJitterAmount(std::int32_t amount, bool raiseModifier) = 0;
  virtual std::int32_t jitterAmount() const = 0;
  virtual void setEdgeAmount(std::int32_t amount, bool raiseModifier) = 0;
  virtual std::int32_t edgeAmount() const = 0;
  virtual void setSilhouetteColor(const QxCmColorBase& color) = 0;
  virtual QxCmColorBase& silhouetteColor() = 0;
  virtual const QxCmColorBase& silhouetteColor() const = 0;
  // Stored sign-extended; read back as the low 16 bits.
  virtual void setSilhouetteWidth(std::int16_t width) = 0;
  virtual std::uint16_t silhouetteWidth() const = 0;
  virtual void setHaloGap(std::int32_t gap, bool raiseModifier) = 0;
  virtual std::int32_t haloGap() const = 0;
  virtual void setIsolines(std::uint16_t count) = 0;
  virtual std::uint16_t isolines() const = 0;
  virtual void setEdgeSwitch(bool on) = 0;
  virtual bool edgeSwitch() const = 0;
  // A value the facade keeps itself, not a property of the style.
  virtual void setEdgeStyleApply(std::int32_t apply) = 0;
  virtual std::int32_t edgeStyleApply() const = 0;

protected:
  QxGiEdgeStyle() = default;
};

class QxGiDisplayStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiDisplayStyle);

public:
  virtual void setDisplaySettings(std::int32_t settings) = 0;
  virtual void setDisplaySettingsFlag(std::int32_t bits, bool enable) = 0;
  virtual std::int32_t displaySettings() const = 0;
  virtual bool isDisplaySettingsFlagSet(std::int32_t bits) const = 0;
  virtual void setBrightness(double brightness) = 0;
  virtual double brightness() const = 0;
  virtual void setShadowType(std::int32_t type) = 0;
  virtual std::int32_t shadowType() const = 0;

protected:
  QxGiDisplayStyle() = default;
};

class QxGiVisualStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiVisualStyle);

public:
  // Number of properties; valid numbers are 0 to kPropertyCount - 1.
  static constexpr int kPropertyCount = 58;
  // The style type of a new style ("custom").
  static constexpr std::int32_t kCustom = 10;

  virtual QxGiFaceStyle& faceStyle() = 0;
  virtual const QxGiFaceStyle& faceStyle() const = 0;
  virtual QxGiEdgeStyle& edgeStyle() = 0;
  virtual const QxGiEdgeStyle& edgeStyle() const = 0;
  virtual QxGiDisplayStyle& displayStyle() = 0;
  virtual const QxGiDisplayStyle& displayStyle() const = 0;
  // Copy a whole group from another facade; the group's modifier property
  // is written last, so the result carries exactly the source's bits.
  virtual void setFaceStyle(const QxGiFaceStyle& source) = 0;
  virtual void setEdgeStyle(const QxGiEdgeStyle& source) = 0;
  virtual void setDisplayStyle(const QxGiDisplayStyle& source) = 0;

  // Runs the type's preset and stores the type; false (type kept) when the
  // preset fails with a kit error.
  virtual bool setType(std::int32_t type) = 0;
  virtual std::int32_t type() const = 0;

  // Typed writers: each wraps the value in a variant and calls the variant
  // form, so a value of another type than the property's answers false.
  virtual bool setProperty(int number, const QxString& value, std::int32_t operation);
  virtual bool setProperty(int number, const QxCmEntityColor& value, std::int32_t operation);
  virtual bool setProperty(int number, const QxCmColorBase& value, std::int32_t operation);
  // Each component is clamped to 0..1 and scaled to 0..255; a ByColor colour.
  virtual bool setProperty(int number, double red, double green, double blue, std::int32_t operation);
  virtual bool setProperty(int number, double value, std::int32_t operation);
  virtual bool setProperty(int number, bool value, std::int32_t operation);
  virtual bool setProperty(int number, std::int32_t value, std::int32_t operation);
  // False for a bad number, a null value or a value of another type.
  virtual bool setProperty(int number, const QxGiVariant* value, std::int32_t operation) = 0;
  virtual bool setPropertyOperation(int number, std::int32_t operation) = 0;
  // The property's own variant (changes through it change the style); for
  // a bad number a new undefined variant, `operation` then left untouched.
  virtual QxGiVariantPtr property(int number, std::int32_t* operation = nullptr) const = 0;
  // -1 for a bad number.
  virtual std::int32_t propertyOperation(int number) const = 0;
  // Flag operations on the bit-field properties (3, 8, 14, 25, 27): false
  // for any other property, code 5 for a bad number.
  virtual bool setPropertyFlag(int number, std::int32_t bits, bool enable);
  virtual bool propertyFlag(int number, std::int32_t bits) const;

  // The variant type of a property; code 5 for a bad number.
  static QxGiVariant::VariantType propertyType(int number);
  // Whether a property takes flag operations; code 5 for a bad number.
  static bool isFlagProperty(int number);

  // Configures the style for a style type (no change for 10 and for types
  // outside 0 to 31).
  void applyPreset(std::int32_t type);
  // Sets the additional properties; `wireframe2d` is true for "2dWireframe".
  void applyAdditionalPreset(bool wireframe2d);
  // Makes this style equal to `other` in type, every value and operation.
  void copyFrom(const QxGiVisualStyle& other);
  bool isEqualTo(const QxGiVisualStyle& other) const;

protected:
  QxGiVisualStyle() = default;
};

class QxGiVisualStyleDataContainer : public QxStaticRxObject<QxGiVisualStyle> {
public:
  // The colour object bound to a colour property's variant.
  class QxCmColorBaseAdapt : public QxCmColorBase {
  public:
    explicit QxCmColorBaseAdapt(QxGiVariant* cell = nullptr) : cell_(cell) {}
    void bind(QxGiVariant* cell) { cell_ = cell; }

    std::uint8_t colorMethod() const override;
    void setColorMethod(std::uint8_t method) override;
    bool isByColor() const override;
    bool isByLayer() const override;
    bool isByBlock() const override;
    bool isByACI() const override;
    bool isForeground() const override;
    bool isByDgnIndex() const override;
    std::uint32_t color() const override;
    void setColor(std::uint32_t color) override;
    void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
    void setRed(std::uint8_t red) override;
    void setGreen(std::uint8_t green) override;
    void setBlue(std::uint8_t blue) override;
    std::uint8_t red() const override;
    std::uint8_t green() const override;
    std::uint8_t blue() const override;
    std::int16_t colorIndex() const override;
    void setColorIndex(std::int16_t index) override;
    // Names are not carried: setNames answers false, the getters are empty.
    bool setNames(const QxString& colorName, const QxString& bookName) override;
    QxString colorName() const override;
    QxString bookName() const override;
    QxString displayName() const override;

  private:
    void store(std::uint32_t packed);

    QxGiVariant* cell_;
  };

  class QxGiFaceStyleDataContainer;
  class QxGiEdgeStyleDataContainer;
  class QxGiDisplayStyleDataContainer;

  QxGiVisualStyleDataContainer();
  ~QxGiVisualStyleDataContainer() override;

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
  struct Facades;
  Facades* facades_;
  std::int32_t type_ = kCustom;
  QxStaticRxObject<QxGiVariant> values_[kPropertyCount];
  std::int32_t operations_[kPropertyCount];
};
