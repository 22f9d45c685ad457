// QxGiTextStyle (also called QxTextStyle): the value record that tells the
// drawing code which font to use for text and how to shape it, with the
// fonts the font services load for it on first use. Held by value; copies
// share the font objects.
#pragma once

#include "runtime/gi/QxGiTextStyleFonts.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxGiTextStyle {
public:
  // Flag bits.
  enum Flags : std::uint16_t {
    kBackward = 0x2,
    kUpsideDown = 0x4,
    kVertical = 0x8,
    kUnderlined = 0x10,  // text generation; stored only
    kShxFont = 0x20,     // font files (SHX) rather than a TrueType face
    kLoaded = 0x40,      // cached fonts and paths are valid
    kShapeFile = 0x80,   // the font file is a shape file
    kFontFound = 0x100,  // set by the font services
    kOverlined = 0x200,  // text generation; stored only
  };

  // Every field at its default; the font is the font services' default
  // font when there are font services. Throws QxError_NotThatKindOfClass
  // when the font services entry of the system registry is something else.
  QxGiTextStyle();

  // Sets an SHX font file: clears the face and its descriptor.
  void setFileName(const QxString& fileName);
  void setBigFontFileName(const QxString& fileName);
  // Sets a TrueType face: clears both font file names.
  void setFont(const QxString& faceName, bool bold, bool italic, int charset, int pitchAndFamily);
  void getFont(QxString& faceName, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  // The face and its packed descriptor as stored, leaving the font file
  // names alone (a TrueType style may keep the file of its face).
  void setFaceAndDescriptor(const QxString& faceName, std::uint32_t fontDescriptor);
  // Everything at once, with the rules of the single setters.
  void set(const QxString& fileName, const QxString& bigFontFileName, double textSize, double xScale,
           double obliqueAngle, double spacingFactor, bool shapeFile, bool backward, bool upsideDown,
           bool underlined, bool vertical);

  void setTextSize(double size) { textSize_ = size; }
  // Stores `factor` when above 0, else 1.
  void setXScale(double factor);
  // Reduces the angle into [0, 2pi) and returns it; stores it unless it
  // lies strictly between 85 and 275 degrees, when 0 is stored.
  double setObliqueAngle(double angle);
  // Stores `factor` clamped to [0.75, 4].
  void setSpacingFactor(double factor);

  void setBackward(bool on) { setFlag(kBackward, on); }
  void setUpsideDown(bool on) { setFlag(kUpsideDown, on); }
  void setVertical(bool on) { setFlag(kVertical, on); }
  void setUnderlined(bool on) { setFlag(kUnderlined, on); }
  void setOverlined(bool on) { setFlag(kOverlined, on); }
  // Returns the flags as they were, without kShapeFile.
  std::uint16_t setShapeFlag(bool on);
  void setLoaded(bool on) { setFlag(kLoaded, on); }
  void setFontFound(bool on) { setFlag(kFontFound, on); }
  void setShxFont(bool on) { setFlag(kShxFont, on); }

  // Unless loaded, has the font services load the fonts, then records
  // whether the font is an SHX font and marks the style loaded. Without
  // font services nothing changes.
  void loadFont(QxDbBaseDatabase* database);
  // The cached path when loaded; else the font services' answer, which is
  // cached (the style is not marked loaded).
  QxString fontFilePath(QxDbBaseDatabase* database);
  QxString bigFontFilePath(QxDbBaseDatabase* database);

  // For the font services filling a style.
  void setLoadedFonts(const QxFontPtr& font, const QxFontPtr& bigFont);
  void setFontFilePaths(const QxString& fontFilePath, const QxString& bigFontFilePath);

  std::uint32_t fontDescriptor() const { return fontDescriptor_; }
  const QxString& fileName() const { return fileName_; }
  const QxString& bigFontFileName() const { return bigFontFileName_; }
  const QxString& faceName() const { return faceName_; }
  QxFont* font() const { return font_.get(); }
  QxFont* bigFont() const { return bigFont_.get(); }
  double textSize() const { return textSize_; }
  double xScale() const { return xScale_; }
  double obliqueAngle() const { return obliqueAngle_; }
  double spacingFactor() const { return spacingFactor_; }
  std::uint16_t flags() const { return flags_; }
  bool isBackward() const { return flags_ & kBackward; }
  bool isUpsideDown() const { return flags_ & kUpsideDown; }
  bool isVertical() const { return flags_ & kVertical; }
  bool isUnderlined() const { return flags_ & kUnderlined; }
  bool isOverlined() const { return flags_ & kOverlined; }
  bool isShxFont() const { return flags_ & kShxFont; }
  bool isLoaded() const { return flags_ & kLoaded; }
  bool isShapeFile() const { return flags_ & kShapeFile; }
  bool isFontFound() const { return flags_ & kFontFound; }

private:
  void setFlag(std::uint16_t bit, bool on) { flags_ = static_cast<std::uint16_t>(on ? flags_ | bit : flags_ & ~bit); }
  // A font name changed: the next loadFont asks the font services again.
  void fontFilesChosen();

  std::uint32_t fontDescriptor_ = 0;
  QxString fileName_;
  QxString faceName_;
  QxFontPtr font_;
  QxFontPtr bigFont_;
  QxString fontFilePath_;
  QxString bigFontFilePath_;
  QxString bigFontFileName_;
  double textSize_ = 0.2;
  double xScale_ = 1.0;
  double obliqueAngle_ = 0.0;
  double spacingFactor_ = 1.0;
  std::uint16_t flags_ = 0;
};

// The record's other name.
using QxTextStyle = QxGiTextStyle;
