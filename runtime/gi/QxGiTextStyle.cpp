#include "runtime/gi/QxGiTextStyle.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"

#include <cmath>
#include <numbers>

QX_DEFINE_RX_CORE_MEMBERS(QxFont, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxFontServices, QxRxObject)

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Oblique angles strictly between these (85 and 275 degrees) are refused.
constexpr double kMaxObliqueUp = 1.4835298641951802;
constexpr double kMinObliqueDown = 4.799655442984406;

constexpr std::uint32_t kPitchAndFamilyMask = 0xFFu;
constexpr std::uint32_t kCharsetMask = 0xFF00u;
constexpr int kCharsetShift = 8;
constexpr std::uint32_t kItalicBit = 1u << 24;
constexpr std::uint32_t kBoldBit = 1u << 25;

// The font services of the system registry, or null when there are none.
QxFontServicesPtr fontServices()
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry)
    return QxFontServicesPtr();
  QxRxObjectPtr entry = registry->getAt(qxFontServicesKey());
  return QxFontServicesPtr(entry); // class test: something else throws
}

} // namespace

QxGiTextStyle::QxGiTextStyle()
{
  if (QxFontServicesPtr services = fontServices())
    font_ = services->defaultFont();
}

void QxGiTextStyle::fontFilesChosen()
{
  setLoaded(false);
}

void QxGiTextStyle::setFileName(const QxString& fileName)
{
  fileName_ = fileName;
  faceName_.makeEmpty();
  fontDescriptor_ = 0;
  fontFilesChosen();
  setShxFont(true);
}

void QxGiTextStyle::setBigFontFileName(const QxString& fileName)
{
  bigFontFileName_ = fileName;
  fontFilesChosen();
  setShxFont(true);
}

void QxGiTextStyle::setFont(const QxString& faceName, bool bold, bool italic, int charset, int pitchAndFamily)
{
  faceName_ = faceName;
  fontDescriptor_ = (static_cast<std::uint32_t>(pitchAndFamily) & kPitchAndFamilyMask) |
                    ((static_cast<std::uint32_t>(charset) << kCharsetShift) & kCharsetMask) |
                    (italic ? kItalicBit : 0u) | (bold ? kBoldBit : 0u);
  fileName_.makeEmpty();
  bigFontFileName_.makeEmpty();
  setShxFont(false);
  fontFilesChosen();
}

void QxGiTextStyle::setFaceAndDescriptor(const QxString& faceName, std::uint32_t fontDescriptor)
{
  faceName_ = faceName;
  fontDescriptor_ = fontDescriptor;
  fontFilesChosen();
}

void QxGiTextStyle::getFont(QxString& faceName, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const
{
  faceName = faceName_;
  bold = (fontDescriptor_ & kBoldBit) != 0;
  italic = (fontDescriptor_ & kItalicBit) != 0;
  charset = static_cast<int>((fontDescriptor_ & kCharsetMask) >> kCharsetShift);
  pitchAndFamily = static_cast<int>(fontDescriptor_ & kPitchAndFamilyMask);
}

void QxGiTextStyle::set(const QxString& fileName, const QxString& bigFontFileName, double textSize, double xScale,
                      double obliqueAngle, double spacingFactor, bool shapeFile, bool backward, bool upsideDown,
                      bool underlined, bool vertical)
{
  faceName_.makeEmpty();
  fontDescriptor_ = 0;
  fontFilesChosen();
  setShxFont(true);
  fileName_ = fileName;
  bigFontFileName_ = bigFontFileName;
  textSize_ = textSize;
  setXScale(xScale);
  setObliqueAngle(obliqueAngle);
  setSpacingFactor(spacingFactor);
  setShapeFlag(shapeFile);
  setBackward(backward);
  setUpsideDown(upsideDown);
  setUnderlined(underlined);
  setVertical(vertical);
}

void QxGiTextStyle::setXScale(double factor)
{
  xScale_ = factor > 0.0 ? factor : 1.0;
}

double QxGiTextStyle::setObliqueAngle(double angle)
{
  double reduced = std::fmod(angle, kTwoPi);
  if (reduced < 0.0)
    reduced += kTwoPi;
  if (reduced >= kTwoPi) // a tiny negative angle rounds up to a full turn
    reduced = 0.0;
  // Not a number is neither below nor above the limits and stores 0.
  obliqueAngle_ = (reduced <= kMaxObliqueUp || reduced >= kMinObliqueDown) ? reduced : 0.0;
  return reduced;
}

void QxGiTextStyle::setSpacingFactor(double factor)
{
  if (factor > 4.0)
    spacingFactor_ = 4.0;
  else if (factor >= 0.75)
    spacingFactor_ = factor;
  else
    spacingFactor_ = 0.75; // also for not a number
}

std::uint16_t QxGiTextStyle::setShapeFlag(bool on)
{
  const auto before = static_cast<std::uint16_t>(flags_ & ~kShapeFile);
  setFlag(kShapeFile, on);
  return before;
}

void QxGiTextStyle::loadFont(QxDbBaseDatabase* database)
{
  if (isLoaded())
    return;
  QxFontServicesPtr services = fontServices();
  if (!services)
    return;
  services->loadStyleFonts(*this, database);
  setShxFont(font_ && font_->isShxFont());
  setLoaded(true);
}

QxString QxGiTextStyle::fontFilePath(QxDbBaseDatabase* database)
{
  if (!isLoaded()) {
    if (QxFontServicesPtr services = fontServices())
      fontFilePath_ = services->fontFilePath(*this, database);
  }
  return fontFilePath_;
}

QxString QxGiTextStyle::bigFontFilePath(QxDbBaseDatabase* database)
{
  if (!isLoaded()) {
    if (QxFontServicesPtr services = fontServices())
      bigFontFilePath_ = services->bigFontFilePath(*this, database);
  }
  return bigFontFilePath_;
}

void QxGiTextStyle::setLoadedFonts(const QxFontPtr& font, const QxFontPtr& bigFont)
{
  font_ = font;
  bigFont_ = bigFont;
}

void QxGiTextStyle::setFontFilePaths(const QxString& fontFilePath, const QxString& bigFontFilePath)
{
  fontFilePath_ = fontFilePath;
  bigFontFilePath_ = bigFontFilePath;
}
