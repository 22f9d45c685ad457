#include "dwg/core/QxCmColor.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxSystemServices.h"

namespace {

using Method = QxCmEntityColor::ColorMethod;

// The first DWG version (AC1018, R2004) that files true colours.
constexpr int kFirstTrueColorVersion = 24;

// Name flags of the R2004 form.
constexpr std::uint8_t kHasColorName = 0x1;
constexpr std::uint8_t kHasBookName = 0x2;

// Message numbers of the colour index report.
constexpr int kColorIndexMessage = 573;
constexpr int kNotAColorIndexMessage = 575;
constexpr int kSetToByLayerMessage = 600;

// DXF groups of a colour, added to the caller's offset.
constexpr int kDxfColorIndex = 62;
constexpr int kDxfTrueColor = 420;
constexpr int kDxfBookColorKey = 430;

constexpr std::uint32_t kRgbBits = 0xFFFFFF;

constexpr char16_t kBookKeySeparator = u'$';
constexpr const char16_t* kUnnamedBook = u"UNNAMED";

constexpr std::uint32_t methodBits(Method method)
{
  return std::uint32_t(method) << 24;
}

// The words of colour indices 1..7.
const char16_t* const kIndexWords[] = {u"red", u"yellow", u"green", u"cyan", u"blue", u"magenta", u"white"};

QxString formatNumber(int value)
{
  QxString text;
  text.format(u"%d", value);
  return text;
}

// A recovering read carries an audit info on its filer's controller; the
// repairs of such a read are counted and printed there instead of being
// warned about.
bool filerHasAuditInfo(const QxDbFiler* filer) { return qxFilerAuditInfo(filer) != nullptr; }

// The host services of the object's database, else of the filer's.
QxDbHostAppServices* hostServicesOf(const QxDbObject* object, const QxDbFiler* filer)
{
  QxDbDatabase* database = object ? object->database() : nullptr;
  if (!database && filer)
    database = filer->database();
  return database ? database->appServices() : nullptr;
}

enum class NextGroup { kTaken, kOther, kAtEnd };

// Consumes the next group when its code is `code`; any other group stays.
NextGroup takeGroup(QxDbDxfFiler* filer, int code)
{
  int next;
  try {
    next = filer->nextItem();
  } catch (const QxError& error) {
    if (error.code() == eEndOfFile)
      return NextGroup::kAtEnd;
    throw;
  }
  if (next == code)
    return NextGroup::kTaken;
  filer->pushBackItem();
  return NextGroup::kOther;
}

} // namespace

QxCmColor::QxCmColor(QxCmEntityColor::ColorMethod method) : rgbm_(0)
{
  QxCmEntityColor::setColorMethod(&rgbm_, method);
}

QxCmColor::QxCmColor(const QxCmColorBase& other)
    : colorName_(other.colorName()), bookName_(other.bookName())
{
  QxCmEntityColor::setColor(&rgbm_, other.color());
}

QxCmColor::~QxCmColor() = default;

QxCmColor& QxCmColor::operator=(const QxCmColorBase& other)
{
  if (&other == this)
    return *this;
  setColor(other.color());
  colorName_ = other.colorName();
  bookName_ = other.bookName();
  return *this;
}

bool QxCmColor::operator==(const QxCmColor& other) const
{
  return color() == other.color() && colorName_ == other.colorName_ && bookName_ == other.bookName_;
}

std::uint8_t QxCmColor::colorMethod() const
{
  return std::uint8_t(rgbm_ >> 24);
}

void QxCmColor::setColorMethod(std::uint8_t method)
{
  QxCmEntityColor::setColorMethod(&rgbm_, Method(method));
}

bool QxCmColor::isByColor() const
{
  return colorMethod() == QxCmEntityColor::kByColor;
}

bool QxCmColor::isMethodOrIndex(std::uint8_t method, std::int16_t index) const
{
  return colorMethod() == method || (isByACI() && (rgbm_ & 0xFFFF) == std::uint32_t(index));
}

bool QxCmColor::isByLayer() const
{
  return isMethodOrIndex(QxCmEntityColor::kByLayer, QxCmEntityColor::kACIbyLayer);
}

bool QxCmColor::isByBlock() const
{
  return isMethodOrIndex(QxCmEntityColor::kByBlock, QxCmEntityColor::kACIbyBlock);
}

bool QxCmColor::isByACI() const
{
  return colorMethod() == QxCmEntityColor::kByACI;
}

bool QxCmColor::isForeground() const
{
  return isMethodOrIndex(QxCmEntityColor::kForeground, QxCmEntityColor::kACIforeground);
}

bool QxCmColor::isByDgnIndex() const
{
  return false;
}

std::uint32_t QxCmColor::color() const
{
  return rgbm_;
}

void QxCmColor::setColor(std::uint32_t color)
{
  QxCmEntityColor::setColor(&rgbm_, color);
}

void QxCmColor::setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  rgbm_ = QxCmEntityColor(red, green, blue).color();
}

void QxCmColor::setComponent(int shift, std::uint8_t value)
{
  if (!isByColor())
    throw QxError(eNotApplicable);
  rgbm_ = (rgbm_ & ~(0xFFu << shift)) | (std::uint32_t(value) << shift);
}

void QxCmColor::setRed(std::uint8_t red)
{
  setComponent(16, red);
}

void QxCmColor::setGreen(std::uint8_t green)
{
  setComponent(8, green);
}

void QxCmColor::setBlue(std::uint8_t blue)
{
  setComponent(0, blue);
}

std::uint32_t QxCmColor::component(int shift) const
{
  if (isByColor())
    return (rgbm_ >> shift) & 0xFF;
  // An index beyond the palette (only a file read without an index check
  // can store one) has no components.
  const std::uint32_t index = rgbm_ & 0xFFFF;
  if (isByACI() && index < 256)
    return (QxCmEntityColor::lookUpRGB(int(index)) >> shift) & 0xFF;
  return 0;
}

std::uint8_t QxCmColor::red() const
{
  return std::uint8_t(component(16));
}

std::uint8_t QxCmColor::green() const
{
  return std::uint8_t(component(8));
}

std::uint8_t QxCmColor::blue() const
{
  return std::uint8_t(component(0));
}

std::int16_t QxCmColor::colorIndex() const
{
  return QxCmEntityColor::colorIndex(rgbm_);
}

void QxCmColor::setColorIndex(std::int16_t index)
{
  QxCmEntityColor::setColorIndex(&rgbm_, index);
}

bool QxCmColor::setNames(const QxString& colorName, const QxString& bookName)
{
  colorName_ = colorName;
  if (colorName_.isEmpty()) {
    bookName_ = QxString();
    return bookName.isEmpty();
  }
  bookName_ = bookName;
  return true;
}

QxString QxCmColor::colorName() const
{
  return colorName_;
}

QxString QxCmColor::bookName() const
{
  return bookName_;
}

QxString QxCmColor::displayName() const
{
  if (!colorName_.isEmpty())
    return colorName_;
  switch (colorMethod()) {
  case QxCmEntityColor::kByLayer:
    return QxString(u"BYLAYER");
  case QxCmEntityColor::kByBlock:
    return QxString(u"BYBLOCK");
  case QxCmEntityColor::kByColor: {
    QxString text;
    text.format(u"%d,%d,%d", int(red()), int(green()), int(blue()));
    return text;
  }
  case QxCmEntityColor::kByACI:
  case QxCmEntityColor::kForeground: {
    const int index = colorIndex();
    if (index >= 1 && index <= 7)
      return QxString(kIndexWords[index - 1]);
    return formatNumber(index);
  }
  case QxCmEntityColor::kByIndex16:
  case QxCmEntityColor::kByDgnIndex:
    return formatNumber(colorIndex());
  case QxCmEntityColor::kNone:
    return QxString(u"None");
  default:
    return QxString();
  }
}

QxString QxCmColor::bookColorKey() const
{
  if (colorName_.isEmpty())
    return QxString();
  QxString key = bookName_.isEmpty() ? QxString(kUnnamedBook) : bookName_;
  key += kBookKeySeparator;
  key += colorName_;
  return key;
}

bool QxCmColor::setNamesFromBookColorKey(const QxString& key)
{
  const int separator = key.find(kBookKeySeparator);
  if (separator < 0)
    return false;
  QxString book = key.left(separator);
  if (book == kUnnamedBook)
    book = QxString();
  return setNames(key.mid(separator + 1), book);
}

void QxCmColor::dwgIn(QxDbDwgFiler* filer)
{
  if (filer->dwgVersion() >= kFirstTrueColorVersion) {
    dwgInR2004(filer);
    return;
  }
  // Every filer checks the index, so that a damaged copy cannot make
  // setColorIndex throw halfway through an object.
  std::int16_t index = filer->readInt16();
  qxValidateColorIndex(index, filer);
  setColorIndex(index);
}

void QxCmColor::dwgOut(QxDbDwgFiler* filer) const
{
  if (filer->dwgVersion() >= kFirstTrueColorVersion) {
    dwgOutR2004(filer);
    return;
  }
  filer->writeInt16(colorIndex());
}

void QxCmColor::dwgInR2004(QxDbDwgFiler* filer)
{
  filer->readInt16();
  rgbm_ = std::uint32_t(filer->readInt32());
  const std::uint8_t flags = filer->readUInt8();
  colorName_ = (flags & kHasColorName) ? filer->readString() : QxString();
  bookName_ = (flags & kHasBookName) ? filer->readString() : QxString();
  // Files keep by block, by layer and none as index colours now and then;
  // they become the methods of their own here.
  if (filer->filerType() == kQxFileFiler && !filerHasAuditInfo(filer) && isByACI()) {
    std::int16_t index = std::int16_t(rgbm_ & 0xFFFF);
    qxValidateColorIndex(index, filer);
    setColorIndex(index);
  }
}

void QxCmColor::dwgOutR2004(QxDbDwgFiler* filer) const
{
  filer->writeInt16(0);
  filer->writeInt32(std::int32_t(rgbm_));
  std::uint8_t flags = 0;
  if (isByColor()) {
    if (!colorName_.isEmpty())
      flags |= kHasColorName;
    if (!bookName_.isEmpty())
      flags |= kHasBookName;
  }
  filer->writeUInt8(flags);
  if (flags & kHasColorName)
    filer->writeString(colorName_);
  if (flags & kHasBookName)
    filer->writeString(bookName_);
}

void QxCmColor::dxfOut(QxDbDxfFiler* filer, int groupOffset) const
{
  filer->writeInt16(groupOffset + kDxfColorIndex, colorIndex());
  if (filer->dwgVersion() < kFirstTrueColorVersion || !isByColor())
    return;
  filer->writeInt32(groupOffset + kDxfTrueColor, std::int32_t(rgbm_ & kRgbBits));
  if (!colorName_.isEmpty())
    filer->writeString(groupOffset + kDxfBookColorKey, bookColorKey());
}

void QxCmColor::dxfIn(QxDbDxfFiler* filer, int groupOffset)
{
  if (filer->nextItem() == groupOffset + kDxfColorIndex) {
    std::int16_t index = filer->readInt16();
    qxValidateColorIndex(index, filer);
    setColorIndex(index);
  } else {
    filer->pushBackItem();
  }
  NextGroup next = takeGroup(filer, groupOffset + kDxfTrueColor);
  if (next == NextGroup::kAtEnd)
    return;
  if (next == NextGroup::kTaken)
    rgbm_ = methodBits(QxCmEntityColor::kByColor) | (std::uint32_t(filer->readInt32()) & kRgbBits);
  next = takeGroup(filer, groupOffset + kDxfBookColorKey);
  if (next == NextGroup::kTaken) {
    setNamesFromBookColorKey(filer->readString());
  } else if (next == NextGroup::kOther) {
    colorName_ = QxString();
    bookName_ = QxString();
  }
}

void qxValidateColorIndex(std::int16_t& index, QxDbFiler* filer, const QxDbObject* object)
{
  if (std::uint16_t(index) <= std::uint16_t(QxCmEntityColor::kACInone))
    return;
  const int badIndex = index;
  index = QxCmEntityColor::kACIbyLayer;
  // The object being read is named only when the caller gives it:
  // controllers do not track the object in progress.
  if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
    QxDbHostAppServices* host = hostServicesOf(object, filer);
    audit->printError(object ? qxDbObjectDescription(object) : QxString(),
                      qxDbAuditMessage(host, kColorIndexMessage, badIndex), qxDbAuditMessage(host, kNotAColorIndexMessage),
                      qxDbAuditMessage(host, kSetToByLayerMessage));
    audit->errorsFound(1);
    audit->errorsFixed(1);
    return;
  }
  QxString text;
  if (object) {
    text = qxDbObjectDescription(object);
    text += u": ";
  }
  if (QxDbHostAppServices* host = hostServicesOf(object, filer)) {
    text += host->composeMessage(kColorIndexMessage, badIndex);
    host->warning(text);
  } else if (QxRxSystemServices* services = qxSystemServices()) {
    text += services->formatMsg(kColorIndexMessage, badIndex);
    services->warningMessage(text);
  }
}

void qxDwgInPackedTransparency(std::uint32_t& value, QxDbDwgFiler* filer)
{
  value = std::uint32_t(filer->readInt32());
}

void qxDwgOutPackedTransparency(std::uint32_t value, QxDbDwgFiler* filer)
{
  filer->writeInt32(std::int32_t(value));
}
