#include "runtime/gi/QxGiVisualStyle.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

QX_DEFINE_RX_CORE_MEMBERS(QxGiFaceStyle, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiEdgeStyle, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiDisplayStyle, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiVisualStyle, QxRxObject)

namespace {

using VariantType = QxGiVariant::VariantType;

constexpr VariantType kTypeInt = QxGiVariant::kInt;
constexpr VariantType kTypeDouble = QxGiVariant::kDouble;
constexpr VariantType kTypeBool = QxGiVariant::kBoolean;
constexpr VariantType kTypeColor = QxGiVariant::kColor;
constexpr VariantType kTypeString = QxGiVariant::kString;

// One row of the property table.
struct PropertyInfo {
  VariantType type;
  double number;           // default of Int, Double, Bool and Color (packed) rows
  const char16_t* text;    // default of the String row
  std::int32_t operation;  // default operation
  bool flags;              // takes flag operations
};

template <class T>
constexpr double defaultNumber(T value)
{
  if constexpr (std::is_pointer_v<T>)
    return 0.0;
  else
    return static_cast<double>(value);
}

template <class T>
constexpr const char16_t* defaultText(T value)
{
  if constexpr (std::is_pointer_v<T>)
    return value;
  else
    return nullptr;
}

constexpr PropertyInfo kProperties[] = {
#define QX_VS_PROPERTY(number, kind, value, operation, flags)                                                \
  {kType##kind, defaultNumber(value), defaultText(value), operation, flags},
#include "runtime/gi/QxGiVisualStyleProperties.def"
#undef QX_VS_PROPERTY
};
static_assert(std::size(kProperties) == QxGiVisualStyle::kPropertyCount);

bool validNumber(int number) { return static_cast<unsigned>(number) < QxGiVisualStyle::kPropertyCount; }

const PropertyInfo& checkedInfo(int number)
{
  if (!validNumber(number))
    throw QxError(eInvalidInput);
  return kProperties[number];
}

QxCmEntityColor packedColor(std::uint32_t packed)
{
  QxCmEntityColor color;
  color.setColor(packed);
  return color;
}

// Writes `value`, read as the property's own type, with `operation`.
bool writeNumber(QxGiVisualStyle& style, int number, double value, std::int32_t operation)
{
  switch (kProperties[number].type) {
  case kTypeInt:
    return style.setProperty(number, static_cast<std::int32_t>(value), operation);
  case kTypeDouble:
    return style.setProperty(number, value, operation);
  case kTypeBool:
    return style.setProperty(number, value != 0.0, operation);
  case kTypeColor:
    return style.setProperty(number, packedColor(static_cast<std::uint32_t>(value)), operation);
  default:
    return false;
  }
}

void writeDefault(QxGiVisualStyle& style, int number)
{
  const PropertyInfo& info = kProperties[number];
  if (info.type == kTypeString)
    style.setProperty(number, QxString(info.text), info.operation);
  else
    writeNumber(style, number, info.number, info.operation);
}

// Preset values: property number and value, read as the property's type.
struct Change {
  int number;
  double value;
};

constexpr double kNone = 0xC8000000u;
constexpr double kAci7 = 0xC3000007u;

constexpr Change kFlat[] = {{1, 1}, {2, 1}, {3, 2}, {7, 0}, {8, 0}, {25, 13}};
constexpr Change kFlatWithEdges[] = {{1, 1}, {2, 1}, {3, 2}, {8, 0}, {14, 0}, {15, kNone}, {25, 13}};
constexpr Change kGouraud[] = {{2, 1}, {3, 2}, {7, 0}, {8, 0}, {14, 0}, {25, 13}};
constexpr Change kGouraudWithEdges[] = {{2, 1}, {3, 2}, {8, 0}, {14, 0}, {15, kNone}, {25, 13}};
constexpr Change k2dWireframe[] = {{0, 0}, {14, 0}, {15, kNone}};
constexpr Change kWireframe[] = {{0, 0}, {14, 0}, {15, kNone}, {21, 3}};
constexpr Change kHidden[] = {{0, 1}, {2, 2}, {7, 2}, {8, 2}, {11, 2}, {13, 40.0}, {14, 0}, {15, kNone}, {21, 3}};
constexpr Change kBasic[] = {{0, 1}, {1, 0}, {2, 1}, {7, 0}};
constexpr Change kRealistic[] = {{1, 3}, {3, 2}, {7, 0}, {8, 0}, {15, kNone}, {21, 3}, {25, 13}};
constexpr Change kConceptual[] = {{0, 3}, {7, 2}, {8, 2}, {13, 179.0}, {21, 3}};
constexpr Change kDim[] = {{26, -50.0}};
constexpr Change kBrighten[] = {{26, 50.0}};
constexpr Change kThicken[] = {{14, 12}};
constexpr Change kLinepattern[] = {{11, 7}, {12, 7}};
constexpr Change kColorChange[] = {{2, 3}, {6, 0xC2808080u}, {15, 0xC2808080u}};
constexpr Change kJitterOff[] = {{14, 10}};
constexpr Change kOverhangOff[] = {{14, 9}};
constexpr Change kShadesOfGray[] = {{7, 2}, {8, 2}, {10, kAci7}, {13, 40.0}, {21, 3}, {2, 3}};
constexpr Change kSketchy[] = {{7, 2}, {8, 2}, {10, kAci7}, {13, 40.0}, {14, 11}, {21, 6}, {0, 1}, {2, 2}};
constexpr Change kXRay[] = {{25, 13}, {8, 0}, {21, 3}, {2, 1}, {3, 1}, {4, 0.5}};
constexpr Change kShadedWithEdges[] = {{25, 5}, {8, 10}, {11, 2}, {15, kNone}, {21, 3}, {2, 1}, {3, 2}};
constexpr Change kShaded[] = {{25, 5}, {7, 0}, {15, kNone}, {20, 0xC2787878u}, {21, 3}, {2, 1}, {3, 2}};
constexpr Change kFurther[] = {{1, 3}, {3, 2}, {7, 0}, {8, 0}, {15, kNone}, {21, 3}, {25, 13}};

// What a preset does to the operations after its values.
enum class Operations {
  kKeep,         // leave them at 1
  kFaceOnly,     // all 0, then the face group's 1
  kEdgeOnly,     // all 0, then the edge group's (and the edge amount's) 1
  kDisplayOnly,  // all 0, then the display group's 1
  kEdgeModOff,   // all 0, then 2 for the edge modifiers
  kAllOff,       // all 0
};

struct Preset {
  const Change* changes;
  std::size_t count;
  // Changes applied before the additional preset (the style types that
  // configure every group themselves) or after it.
  bool beforeAdditional;
  Operations operations;
};

template <std::size_t N>
constexpr Preset preset(const Change (&changes)[N], bool before, Operations ops = Operations::kKeep)
{
  return {changes, N, before, ops};
}
constexpr Preset noChanges(bool before, Operations ops = Operations::kKeep) { return {nullptr, 0, before, ops}; }

// Presets of style types 0 to 31; type 10 (custom) changes nothing.
const Preset kPresets[] = {
    preset(kFlat, true),                                  // 0 "Flat"
    preset(kFlatWithEdges, true),                         // 1 "FlatWithEdges"
    preset(kGouraud, true),                               // 2 "Gouraud"
    preset(kGouraudWithEdges, true),                      // 3 "GouraudWithEdges"
    preset(k2dWireframe, true),                           // 4 "2dWireframe"
    preset(kWireframe, true),                             // 5 "Wireframe"
    preset(kHidden, true),                                // 6 "Hidden"
    preset(kBasic, true),                                 // 7 "Basic"
    preset(kRealistic, true),                             // 8 "Realistic"
    preset(kConceptual, true),                            // 9 "Conceptual"
    noChanges(true),                                      // 10 custom (not applied)
    preset(kDim, true),                                   // 11 "Dim"
    preset(kBrighten, true),                              // 12 "Brighten"
    preset(kThicken, true),                               // 13 "Thicken"
    preset(kLinepattern, true),                           // 14 "Linepattern"
    noChanges(true),                                      // 15 "Facepattern"
    preset(kColorChange, true),                           // 16 "ColorChange"
    noChanges(false, Operations::kFaceOnly),              // 17 face properties only
    noChanges(false, Operations::kEdgeOnly),              // 18 edge properties only
    noChanges(false, Operations::kDisplayOnly),           // 19 display properties only
    preset(kJitterOff, false, Operations::kEdgeModOff),   // 20 "JitterOff"
    preset(kOverhangOff, false, Operations::kEdgeModOff), // 21 "OverhangOff"
    noChanges(false, Operations::kEdgeModOff),            // 22 "EdgeColorOff"
    preset(kShadesOfGray, false),                         // 23 "Shades of Gray"
    preset(kSketchy, false),                              // 24 "Sketchy"
    preset(kXRay, false),                                 // 25 "X-Ray"
    preset(kShadedWithEdges, false),                      // 26 "Shaded with edges"
    preset(kShaded, false),                               // 27 "Shaded"
    preset(kFurther, true),                               // 28
    preset(kFurther, true),                               // 29
    preset(kFurther, true),                               // 30
    noChanges(false, Operations::kAllOff),                // 31 empty style
};

constexpr std::int32_t k2dWireframeType = 4;
constexpr int kEdgeModifiers = 14;
constexpr int kFaceModifiers = 3;
constexpr int kEdgeAmount = 53;

void applyChanges(QxGiVisualStyle& style, const Preset& p)
{
  for (std::size_t i = 0; i < p.count; ++i)
    writeNumber(style, p.changes[i].number, p.changes[i].value, 1);
}

void setOperations(QxGiVisualStyle& style, int first, int last, std::int32_t operation)
{
  for (int n = first; n <= last; ++n)
    style.setPropertyOperation(n, operation);
}

// Wraps a value in a temporary variant and writes it with the variant form.
template <class T>
bool setThroughVariant(QxGiVisualStyle& style, int number, const T& value, std::int32_t operation)
{
  QxStaticRxObject<QxGiVariant> variant;
  variant.setValue(value);
  return style.setProperty(number, &variant, operation);
}

std::uint8_t componentByte(double value)
{
  if (!(value > 0.0))
    return 0;
  if (value > 1.0)
    value = 1.0;
  return static_cast<std::uint8_t>(std::lround(value * 255.0));
}

} // namespace

// ---------------------------------------------------------------------------
// QxGiVisualStyle

QxGiVariant::VariantType QxGiVisualStyle::propertyType(int number) { return checkedInfo(number).type; }

bool QxGiVisualStyle::isFlagProperty(int number) { return checkedInfo(number).flags; }

bool QxGiVisualStyle::setProperty(int number, const QxString& value, std::int32_t operation)
{
  return setThroughVariant(*this, number, value, operation);
}

bool QxGiVisualStyle::setProperty(int number, const QxCmEntityColor& value, std::int32_t operation)
{
  return setThroughVariant(*this, number, value, operation);
}

bool QxGiVisualStyle::setProperty(int number, const QxCmColorBase& value, std::int32_t operation)
{
  QxCmEntityColor color;
  try {
    color.setColor(value.color());
  } catch (const QxError&) {
    return false; // not a colour an entity colour can hold
  }
  return setProperty(number, color, operation);
}

bool QxGiVisualStyle::setProperty(int number, double red, double green, double blue, std::int32_t operation)
{
  return setProperty(number, QxCmEntityColor(componentByte(red), componentByte(green), componentByte(blue)),
                     operation);
}

bool QxGiVisualStyle::setProperty(int number, double value, std::int32_t operation)
{
  return setThroughVariant(*this, number, value, operation);
}

bool QxGiVisualStyle::setProperty(int number, bool value, std::int32_t operation)
{
  return setThroughVariant(*this, number, value, operation);
}

bool QxGiVisualStyle::setProperty(int number, std::int32_t value, std::int32_t operation)
{
  return setThroughVariant(*this, number, value, operation);
}

bool QxGiVisualStyle::setPropertyFlag(int number, std::int32_t bits, bool enable)
{
  if (!isFlagProperty(number))
    return false;
  std::int32_t operation = 0;
  std::int32_t value = property(number, &operation)->intValue();
  value = enable ? (value | bits) : (value & ~bits);
  return setProperty(number, value, operation);
}

bool QxGiVisualStyle::propertyFlag(int number, std::int32_t bits) const
{
  if (!isFlagProperty(number))
    return false;
  return (property(number)->intValue() & bits) != 0;
}

void QxGiVisualStyle::applyAdditionalPreset(bool wireframe2d)
{
  for (int n = 28; n < kPropertyCount; ++n) {
    if (n == kEdgeAmount || kProperties[n].type == kTypeString)
      continue; // the edge amount and the stroke texture keep their values
    writeDefault(*this, n);
  }
  setProperty(28, wireframe2d, 1);
  setProperty(30, !wireframe2d, 1);
  setOperations(*this, 0, 27, 1);
}

void QxGiVisualStyle::applyPreset(std::int32_t type)
{
  if (type < 0 || type >= static_cast<std::int32_t>(std::size(kPresets)) || type == kCustom)
    return;
  const Preset& p = kPresets[type];

  // The base preset: the facade groups at their defaults.
  for (int n = 0; n <= 27; ++n)
    writeNumber(*this, n, kProperties[n].number, 1);
  writeNumber(*this, kEdgeAmount, kProperties[kEdgeAmount].number, 1);
  edgeStyle().setEdgeStyleApply(0);

  if (p.beforeAdditional)
    applyChanges(*this, p);
  applyAdditionalPreset(type == k2dWireframeType);
  if (!p.beforeAdditional)
    applyChanges(*this, p);

  if (p.operations == Operations::kKeep)
    return;
  setOperations(*this, 0, kPropertyCount - 1, 0);
  switch (p.operations) {
  case Operations::kFaceOnly:
    setOperations(*this, 0, 6, 1);
    break;
  case Operations::kEdgeOnly:
    setOperations(*this, 7, 24, 1);
    setPropertyOperation(kEdgeAmount, 1);
    break;
  case Operations::kDisplayOnly:
    setOperations(*this, 25, 27, 1);
    break;
  case Operations::kEdgeModOff:
    setPropertyOperation(kEdgeModifiers, 2);
    break;
  default:
    break;
  }
}

void QxGiVisualStyle::copyFrom(const QxGiVisualStyle& other)
{
  if (&other == this)
    return;
  setType(other.type());
  for (int n = 0; n < kPropertyCount; ++n) {
    std::int32_t operation = 0;
    QxGiVariantPtr value = other.property(n, &operation);
    setProperty(n, value.get(), operation);
  }
}

bool QxGiVisualStyle::isEqualTo(const QxGiVisualStyle& other) const
{
  if (type() != other.type())
    return false;
  for (int n = 0; n < kPropertyCount; ++n) {
    std::int32_t mine = 0;
    std::int32_t theirs = 0;
    QxGiVariantPtr a = property(n, &mine);
    QxGiVariantPtr b = other.property(n, &theirs);
    if (mine != theirs || !a->isEqual(*b))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Colour adapter

using Adapt = QxGiVisualStyleDataContainer::QxCmColorBaseAdapt;

void Adapt::store(std::uint32_t packed) { cell_->setValue(packedColor(packed)); }

std::uint8_t Adapt::colorMethod() const { return static_cast<std::uint8_t>(color() >> 24); }

void Adapt::setColorMethod(std::uint8_t method)
{
  QxCmEntityColor c = cell_->colorValue();
  c.setColorMethod(static_cast<QxCmEntityColor::ColorMethod>(method));
  cell_->setValue(c);
}

bool Adapt::isByColor() const { return colorMethod() == QxCmEntityColor::kByColor; }

bool Adapt::isByLayer() const
{
  return colorMethod() == QxCmEntityColor::kByLayer || (isByACI() && (color() & 0xFFFF) == 256);
}

bool Adapt::isByBlock() const
{
  return colorMethod() == QxCmEntityColor::kByBlock || (isByACI() && (color() & 0xFFFF) == 0);
}

bool Adapt::isByACI() const { return colorMethod() == QxCmEntityColor::kByACI; }

bool Adapt::isForeground() const
{
  return colorMethod() == QxCmEntityColor::kForeground || (isByACI() && (color() & 0xFFFF) == 7);
}

bool Adapt::isByDgnIndex() const { return colorMethod() == QxCmEntityColor::kByDgnIndex; }

std::uint32_t Adapt::color() const { return cell_->colorValue().color(); }

void Adapt::setColor(std::uint32_t color) { store(color); }

void Adapt::setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  cell_->setValue(QxCmEntityColor(red, green, blue));
}

void Adapt::setRed(std::uint8_t red) { store((color() & 0xFF00FFFFu) | (std::uint32_t(red) << 16)); }
void Adapt::setGreen(std::uint8_t green) { store((color() & 0xFFFF00FFu) | (std::uint32_t(green) << 8)); }
void Adapt::setBlue(std::uint8_t blue) { store((color() & 0xFFFFFF00u) | blue); }
std::uint8_t Adapt::red() const { return cell_->colorValue().red(); }
std::uint8_t Adapt::green() const { return cell_->colorValue().green(); }
std::uint8_t Adapt::blue() const { return cell_->colorValue().blue(); }
std::int16_t Adapt::colorIndex() const { return cell_->colorValue().colorIndex(); }

void Adapt::setColorIndex(std::int16_t index)
{
  QxCmEntityColor c = cell_->colorValue();
  c.setColorIndex(index);
  cell_->setValue(c);
}

bool Adapt::setNames(const QxString&, const QxString&) { return false; }
QxString Adapt::colorName() const { return QxString(); }
QxString Adapt::bookName() const { return QxString(); }
QxString Adapt::displayName() const { return QxString(); }

// ---------------------------------------------------------------------------
// Facades

namespace {

// Reads and writes properties of the style a facade belongs to; every
// write uses operation 1.
class FacadeAccess {
public:
  explicit FacadeAccess(QxGiVisualStyleDataContainer& style) : style_(style) {}

  std::int32_t getInt(int n) const { return style_.property(n)->intValue(); }
  double getDouble(int n) const { return style_.property(n)->doubleValue(); }
  bool getBool(int n) const { return style_.property(n)->booleanValue(); }
  void put(int n, std::int32_t value) { style_.setProperty(n, value, 1); }
  void put(int n, double value) { style_.setProperty(n, value, 1); }
  void put(int n, bool value) { style_.setProperty(n, value, 1); }
  void put(int n, const QxCmColorBase& value) { style_.setProperty(n, value, 1); }
  void putFlag(int n, std::int32_t bits, bool enable) { style_.setPropertyFlag(n, bits, enable); }
  bool testFlag(int n, std::int32_t bits) const { return style_.propertyFlag(n, bits); }
  QxGiVariant* cell(int n) const { return style_.property(n).get(); }

private:
  QxGiVisualStyleDataContainer& style_;
};

} // namespace

class QxGiVisualStyleDataContainer::QxGiFaceStyleDataContainer : public QxStaticRxObject<QxGiFaceStyle> {
public:
  explicit QxGiFaceStyleDataContainer(QxGiVisualStyleDataContainer& style) : s_(style), mono_(s_.cell(6)) {}

  void setLightingModel(std::int32_t v) override { s_.put(0, v); }
  std::int32_t lightingModel() const override { return s_.getInt(0); }
  void setLightingQuality(std::int32_t v) override { s_.put(1, v); }
  std::int32_t lightingQuality() const override { return s_.getInt(1); }
  void setFaceColorMode(std::int32_t v) override { s_.put(2, v); }
  std::int32_t faceColorMode() const override { return s_.getInt(2); }
  void setFaceModifiers(std::int32_t v) override { s_.put(kFaceModifiers, v); }
  void setFaceModifierFlag(std::int32_t bits, bool on) override { s_.putFlag(kFaceModifiers, bits, on); }
  std::int32_t faceModifiers() const override { return s_.getInt(kFaceModifiers); }
  bool isFaceModifierFlagSet(std::int32_t bits) const override { return s_.testFlag(kFaceModifiers, bits); }
  void setOpacityLevel(double v, bool raise) override { putRaising(4, v, raise, 1); }
  double opacityLevel() const override { return s_.getDouble(4); }
  void setHighlightLevel(double v, bool raise) override { putRaising(5, v, raise, 2); }
  double highlightLevel() const override { return s_.getDouble(5); }
  void setMonoColor(const QxCmColorBase& color, bool setColorMode) override
  {
    s_.put(6, color);
    if (setColorMode)
      s_.put(2, std::int32_t(3));
  }
  QxCmColorBase& monoColor() override { return mono_; }
  const QxCmColorBase& monoColor() const override { return mono_; }

private:
  void putRaising(int n, double v, bool raise, std::int32_t bit)
  {
    s_.put(n, v);
    if (raise)
      s_.putFlag(kFaceModifiers, bit, true);
  }

  FacadeAccess s_;
  Adapt mono_;
};

class QxGiVisualStyleDataContainer::QxGiEdgeStyleDataContainer : public QxStaticRxObject<QxGiEdgeStyle> {
public:
  explicit QxGiEdgeStyleDataContainer(QxGiVisualStyleDataContainer& style)
      : s_(style), intersection_(s_.cell(9)), obscured_(s_.cell(10)), edge_(s_.cell(15)), silhouette_(s_.cell(20))
  {
  }

  void setEdgeModel(std::int32_t v) override { s_.put(7, v); }
  std::int32_t edgeModel() const override { return s_.getInt(7); }
  void setEdgeStyles(std::int32_t v) override { s_.put(8, v); }
  void setEdgeStyleFlag(std::int32_t bits, bool on) override { s_.putFlag(8, bits, on); }
  std::int32_t edgeStyles() const override { return s_.getInt(8); }
  bool isEdgeStyleFlagSet(std::int32_t bits) const override { return s_.testFlag(8, bits); }
  void setIntersectionColor(const QxCmColorBase& c) override { s_.put(9, c); }
  QxCmColorBase& intersectionColor() override { return intersection_; }
  const QxCmColorBase& intersectionColor() const override { return intersection_; }
  void setObscuredColor(const QxCmColorBase& c) override { s_.put(10, c); }
  QxCmColorBase& obscuredColor() override { return obscured_; }
  const QxCmColorBase& obscuredColor() const override { return obscured_; }
  void setObscuredLinetype(std::int32_t v) override { s_.put(11, v); }
  std::int32_t obscuredLinetype() const override { return s_.getInt(11); }
  void setIntersectionLinetype(std::int32_t v) override { s_.put(12, v); }
  std::int32_t intersectionLinetype() const override { return s_.getInt(12); }
  void setCreaseAngle(double v) override { s_.put(13, v); }
  double creaseAngle() const override { return s_.getDouble(13); }
  void setEdgeModifiers(std::int32_t v) override { s_.put(kEdgeModifiers, v); }
  void setEdgeModifierFlag(std::int32_t bits, bool on) override { s_.putFlag(kEdgeModifiers, bits, on); }
  std::int32_t edgeModifiers() const override { return s_.getInt(kEdgeModifiers); }
  bool isEdgeModifierFlagSet(std::int32_t bits) const override { return s_.testFlag(kEdgeModifiers, bits); }
  void setEdgeColor(const QxCmColorBase& c) override { s_.put(15, c); }
  QxCmColorBase& edgeColor() override { return edge_; }
  const QxCmColorBase& edgeColor() const override { return edge_; }
  void setEdgeLevel(double v, bool raise) override { putRaising(16, v, raise, 128); }
  double edgeLevel() const override { return s_.getDouble(16); }
  void setEdgeWidth(std::int32_t v, bool raise) override { putRaising(17, v, raise, 4); }
  std::int32_t edgeWidth() const override { return s_.getInt(17); }
  void setOverhangAmount(std::int32_t v, bool raise) override { putRaising(18, v, raise, 1); }
  std::int32_t overhangAmount() const override { return s_.getInt(18); }
  void setJitterAmount(std::int32_t v, bool raise) override { putRaising(19, v, raise, 2); }
  std::int32_t jitterAmount() const override { return s_.getInt(19); }
  void setEdgeAmount(std::int32_t v, bool raise) override { putRaising(kEdgeAmount, v, raise, 256); }
  std::int32_t edgeAmount() const override { return s_.getInt(kEdgeAmount); }
  void setSilhouetteColor(const QxCmColorBase& c) override { s_.put(20, c); }
  QxCmColorBase& silhouetteColor() override { return silhouette_; }
  const QxCmColorBase& silhouetteColor() const override { return silhouette_; }
  void setSilhouetteWidth(std::int16_t v) override { s_.put(21, std::int32_t(v)); }
  std::uint16_t silhouetteWidth() const override { return static_cast<std::uint16_t>(s_.getInt(21)); }
  void setHaloGap(std::int32_t v, bool raise) override { putRaising(22, v, raise, 16); }
  std::int32_t haloGap() const override { return s_.getInt(22); }
  void setIsolines(std::uint16_t v) override { s_.put(23, std::int32_t(v)); }
  std::uint16_t isolines() const override { return static_cast<std::uint16_t>(s_.getInt(23)); }
  void setEdgeSwitch(bool on) override { s_.put(24, on); }
  bool edgeSwitch() const override { return s_.getBool(24); }
  void setEdgeStyleApply(std::int32_t v) override { apply_ = v; }
  std::int32_t edgeStyleApply() const override { return apply_; }

private:
  template <class T>
  void putRaising(int n, T v, bool raise, std::int32_t bit)
  {
    s_.put(n, v);
    if (raise)
      s_.putFlag(kEdgeModifiers, bit, true);
  }

  FacadeAccess s_;
  Adapt intersection_;
  Adapt obscured_;
  Adapt edge_;
  Adapt silhouette_;
  std::int32_t apply_ = 0;
};

class QxGiVisualStyleDataContainer::QxGiDisplayStyleDataContainer : public QxStaticRxObject<QxGiDisplayStyle> {
public:
  explicit QxGiDisplayStyleDataContainer(QxGiVisualStyleDataContainer& style) : s_(style) {}

  void setDisplaySettings(std::int32_t v) override { s_.put(25, v); }
  void setDisplaySettingsFlag(std::int32_t bits, bool on) override { s_.putFlag(25, bits, on); }
  std::int32_t displaySettings() const override { return s_.getInt(25); }
  bool isDisplaySettingsFlagSet(std::int32_t bits) const override { return s_.testFlag(25, bits); }
  void setBrightness(double v) override { s_.put(26, v); }
  double brightness() const override { return s_.getDouble(26); }
  void setShadowType(std::int32_t v) override { s_.put(27, v); }
  std::int32_t shadowType() const override { return s_.getInt(27); }

private:
  FacadeAccess s_;
};

struct QxGiVisualStyleDataContainer::Facades {
  explicit Facades(QxGiVisualStyleDataContainer& style) : face(style), edge(style), display(style) {}

  QxGiFaceStyleDataContainer face;
  QxGiEdgeStyleDataContainer edge;
  QxGiDisplayStyleDataContainer display;
};

// ---------------------------------------------------------------------------
// QxGiVisualStyleDataContainer

QxGiVisualStyleDataContainer::QxGiVisualStyleDataContainer() : facades_(nullptr)
{
  // The defaults are stored directly; no preset runs.
  for (int n = 0; n < kPropertyCount; ++n) {
    const PropertyInfo& info = kProperties[n];
    QxGiVariant& cell = values_[n];
    switch (info.type) {
    case kTypeInt: cell.setValue(static_cast<std::int32_t>(info.number)); break;
    case kTypeDouble: cell.setValue(info.number); break;
    case kTypeBool: cell.setValue(info.number != 0.0); break;
    case kTypeColor: cell.setValue(packedColor(static_cast<std::uint32_t>(info.number))); break;
    default: cell.setValue(QxString(info.text)); break;
    }
    operations_[n] = info.operation;
  }
  facades_ = new Facades(*this);
}

QxGiVisualStyleDataContainer::~QxGiVisualStyleDataContainer() { delete facades_; }

QxGiFaceStyle& QxGiVisualStyleDataContainer::faceStyle() { return facades_->face; }
const QxGiFaceStyle& QxGiVisualStyleDataContainer::faceStyle() const { return facades_->face; }
QxGiEdgeStyle& QxGiVisualStyleDataContainer::edgeStyle() { return facades_->edge; }
const QxGiEdgeStyle& QxGiVisualStyleDataContainer::edgeStyle() const { return facades_->edge; }
QxGiDisplayStyle& QxGiVisualStyleDataContainer::displayStyle() { return facades_->display; }
const QxGiDisplayStyle& QxGiVisualStyleDataContainer::displayStyle() const { return facades_->display; }

void QxGiVisualStyleDataContainer::setFaceStyle(const QxGiFaceStyle& source)
{
  QxGiFaceStyle& face = faceStyle();
  face.setLightingModel(source.lightingModel());
  face.setLightingQuality(source.lightingQuality());
  face.setFaceColorMode(source.faceColorMode());
  face.setOpacityLevel(source.opacityLevel(), false);
  face.setHighlightLevel(source.highlightLevel(), false);
  face.setMonoColor(source.monoColor(), false);
  face.setFaceModifiers(source.faceModifiers());
}

void QxGiVisualStyleDataContainer::setEdgeStyle(const QxGiEdgeStyle& source)
{
  QxGiEdgeStyle& edge = edgeStyle();
  edge.setEdgeModel(source.edgeModel());
  edge.setEdgeStyles(source.edgeStyles());
  edge.setIntersectionColor(source.intersectionColor());
  edge.setObscuredColor(source.obscuredColor());
  edge.setObscuredLinetype(source.obscuredLinetype());
  edge.setCreaseAngle(source.creaseAngle());
  edge.setEdgeColor(source.edgeColor());
  edge.setEdgeLevel(source.edgeLevel(), false);
  edge.setEdgeWidth(source.edgeWidth(), false);
  edge.setOverhangAmount(source.overhangAmount(), false);
  edge.setJitterAmount(source.jitterAmount(), false);
  edge.setEdgeAmount(source.edgeAmount(), false);
  edge.setSilhouetteColor(source.silhouetteColor());
  edge.setSilhouetteWidth(static_cast<std::int16_t>(source.silhouetteWidth()));
  edge.setHaloGap(source.haloGap(), false);
  edge.setIsolines(source.isolines());
  edge.setEdgeSwitch(source.edgeSwitch());
  edge.setEdgeStyleApply(source.edgeStyleApply());
  edge.setIntersectionLinetype(source.intersectionLinetype());
  edge.setEdgeModifiers(source.edgeModifiers());
}

void QxGiVisualStyleDataContainer::setDisplayStyle(const QxGiDisplayStyle& source)
{
  QxGiDisplayStyle& display = displayStyle();
  display.setDisplaySettings(source.displaySettings());
  display.setBrightness(source.brightness());
  display.setShadowType(source.shadowType());
}

bool QxGiVisualStyleDataContainer::setType(std::int32_t type)
{
  try {
    applyPreset(type);
  } catch (const QxError&) {
    return false;
  }
  type_ = type;
  return true;
}

std::int32_t QxGiVisualStyleDataContainer::type() const { return type_; }

bool QxGiVisualStyleDataContainer::setProperty(int number, const QxGiVariant* value, std::int32_t operation)
{
  if (!validNumber(number) || !value || value->type() != kProperties[number].type)
    return false;
  values_[number].assign(*value);
  operations_[number] = operation;
  return true;
}

bool QxGiVisualStyleDataContainer::setPropertyOperation(int number, std::int32_t operation)
{
  if (!validNumber(number))
    return false;
  operations_[number] = operation;
  return true;
}

QxGiVariantPtr QxGiVisualStyleDataContainer::property(int number, std::int32_t* operation) const
{
  if (!validNumber(number))
    return QxGiVariant::makeVariant();
  if (operation)
    *operation = operations_[number];
  return QxGiVariantPtr(&values_[number]);
}

std::int32_t QxGiVisualStyleDataContainer::propertyOperation(int number) const
{
  return validNumber(number) ? operations_[number] : -1;
}
