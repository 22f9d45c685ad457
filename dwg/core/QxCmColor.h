// QxCmColor: the colour value that database objects carry. It holds a
// packed entity colour (see QxCmEntityColor), an optional colour name and
// an optional colour-book name, and files itself to DWG (an index alone
// before R2004, the true-colour form from R2004 on) and to DXF.
#pragma once

#include "runtime/gi/QxCmColorBase.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbDwgFiler;
class QxDbDxfFiler;
class QxDbFiler;
class QxDbObject;

class QxCmColor : public QxCmColorBase {
public:
  // By layer, without names.
  QxCmColor() = default;
  // The method alone, as setColorMethod makes it from a cleared value.
  explicit QxCmColor(QxCmEntityColor::ColorMethod method);
  QxCmColor(const QxCmColor& other) = default;
  // The source's packed value (normalised as setColor does) and names.
  explicit QxCmColor(const QxCmColorBase& other);
  ~QxCmColor() override;

  QxCmColor& operator=(const QxCmColor& other) = default;
  // setColor with the source's value, then the source's names.
  QxCmColor& operator=(const QxCmColorBase& other);

  // Equal packed values and names equal code unit by code unit.
  bool operator==(const QxCmColor& other) const;
  bool operator!=(const QxCmColor& other) const { return !(*this == other); }

  std::uint8_t colorMethod() const override;
  // Throws 5 "Invalid input" for an unknown method, changing nothing.
  void setColorMethod(std::uint8_t method) override;
  bool isByColor() const override;
  // By layer, or a colour index 256.
  bool isByLayer() const override;
  // By block, or a colour index 0.
  bool isByBlock() const override;
  bool isByACI() const override;
  // Foreground, or a colour index 7.
  bool isForeground() const override;
  // Always false.
  bool isByDgnIndex() const override;
  std::uint32_t color() const override;
  // Normalises the value (QxCmEntityColor::setColor); throws 5 for an
  // unknown method or a colour index above 257.
  void setColor(std::uint32_t color) override;
  void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
  // Replace one component of a true colour; any other colour throws
  // 4 "Not applicable" and stays as it was.
  void setRed(std::uint8_t red) override;
  void setGreen(std::uint8_t green) override;
  void setBlue(std::uint8_t blue) override;
  // The true colour's components, the palette entry's for a colour index
  // 0..255, 0 otherwise.
  std::uint8_t red() const override;
  std::uint8_t green() const override;
  std::uint8_t blue() const override;
  std::int16_t colorIndex() const override;
  // 0 by block, 256 by layer, 257 none, else a colour index; throws 5
  // outside 0..257.
  void setColorIndex(std::int16_t index) override;
  // Sets the colour name; a book without a colour name is refused: both
  // names are then empty and the answer is false.
  bool setNames(const QxString& colorName, const QxString& bookName) override;
  QxString colorName() const override;
  QxString bookName() const override;
  // The colour name, else a text for the method: "BYLAYER", "BYBLOCK",
  // "r,g,b", a colour word or number, "None".
  QxString displayName() const override;

  // "book$colour" ("UNNAMED" for an empty book); empty without a colour
  // name.
  QxString bookColorKey() const;
  // Takes book and colour name from such a key (the first "$" splits; an
  // "UNNAMED" book becomes empty). False, changing nothing, without "$";
  // else the answer of setNames.
  bool setNamesFromBookColorKey(const QxString& key);

  // The DWG forms: a colour index for versions up to R2000, else the
  // R2004 form.
  void dwgIn(QxDbDwgFiler* filer);
  void dwgOut(QxDbDwgFiler* filer) const;
  // The R2004 form whatever the version: BS 0, BL packed value, RC name
  // flags (only true colours store names), then the names.
  void dwgInR2004(QxDbDwgFiler* filer);
  void dwgOutR2004(QxDbDwgFiler* filer) const;

  // The DXF groups, numbered from `groupOffset` (0 for an entity's own
  // colour): offset + 62 the colour index; from R2004 on, for a true
  // colour, offset + 420 its red, green and blue (bits 0-23) and, when it
  // is named, offset + 430 its book colour key.
  void dxfOut(QxDbDxfFiler* filer, int groupOffset) const;
  // Reads whichever of the three groups come next, in that order; a group
  // that is not among them stays for the caller. An index is checked as
  // one read from a file. Without a key group both names are cleared; a
  // key without "$" leaves them as they were.
  void dxfIn(QxDbDxfFiler* filer, int groupOffset);

private:
  // The method itself, or a colour index that stands for it.
  bool isMethodOrIndex(std::uint8_t method, std::int16_t index) const;
  std::uint32_t component(int shift) const;
  void setComponent(int shift, std::uint8_t value);

  std::uint32_t rgbm_ = std::uint32_t(QxCmEntityColor::kByLayer) << 24;
  QxString colorName_;
  QxString bookName_;
};

// Checks a colour index read from a file: 0..257 pass; anything else
// becomes 256 (by layer) and is reported as a warning "Color index %d",
// after the description of `object` and ": " when an object is given. The
// warning goes to the host services of the object's database, else of the
// filer's; with neither, to the system services.
void qxValidateColorIndex(std::int16_t& index, QxDbFiler* filer, const QxDbObject* object = nullptr);

// The packed transparency of the header variables CETRANSPARENCY and
// HPTRANSPARENCY, filed as one BL.
void qxDwgInPackedTransparency(std::uint32_t& value, QxDbDwgFiler* filer);
void qxDwgOutPackedTransparency(std::uint32_t value, QxDbDwgFiler* filer);
