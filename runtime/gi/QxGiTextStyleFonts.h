// What a text style needs of the fonts: the font object it holds and the
// font services that load fonts for it. The database root's fonts
// implement both; here they are interfaces only.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbBaseDatabase;
class QxString;
class QxGiTextStyle;

// A loaded font (SHX, TrueType, ...).
class QxFont : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxFont);

public:
  // True for SHX fonts, false for TrueType fonts.
  virtual bool isShxFont() const = 0;
};

using QxFontPtr = QxSmartPtr<QxFont>;

// The font services the database root enters into the system registry
// under qxFontServicesKey().
class QxFontServices : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxFontServices);

public:
  // Fills the style's font and big font and its cached file paths for
  // `database`; may mark the style's font file as found.
  virtual void loadStyleFonts(QxGiTextStyle& style, QxDbBaseDatabase* database) = 0;
  // The file found for the style's font file name.
  virtual QxString fontFilePath(const QxGiTextStyle& style, QxDbBaseDatabase* database) = 0;
  // The file found for the style's big font file name; empty without one.
  virtual QxString bigFontFilePath(const QxGiTextStyle& style, QxDbBaseDatabase* database) = 0;
  // The font new text styles start with.
  virtual QxFontPtr defaultFont() const = 0;
};

using QxFontServicesPtr = QxSmartPtr<QxFontServices>;
