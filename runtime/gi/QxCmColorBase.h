// QxCmColorBase: the colour value interface through which drawing code hands
// colours around: a packed entity colour (method byte and components) with
// an optional colour name and colour-book name.
#pragma once

#include <cstdint>

class QxString;

class QxCmColorBase {
public:
  virtual ~QxCmColorBase() = default;

  virtual std::uint8_t colorMethod() const = 0;
  virtual void setColorMethod(std::uint8_t method) = 0;
  virtual bool isByColor() const = 0;
  virtual bool isByLayer() const = 0;
  virtual bool isByBlock() const = 0;
  virtual bool isByACI() const = 0;
  virtual bool isForeground() const = 0;
  virtual bool isByDgnIndex() const = 0;
  // The packed 32-bit colour.
  virtual std::uint32_t color() const = 0;
  virtual void setColor(std::uint32_t color) = 0;
  virtual void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
  virtual void setRed(std::uint8_t red) = 0;
  virtual void setGreen(std::uint8_t green) = 0;
  virtual void setBlue(std::uint8_t blue) = 0;
  virtual std::uint8_t red() const = 0;
  virtual std::uint8_t green() const = 0;
  virtual std::uint8_t blue() const = 0;
  virtual std::int16_t colorIndex() const = 0;
  virtual void setColorIndex(std::int16_t index) = 0;
  virtual bool setNames(const QxString& colorName, const QxString& bookName) = 0;
  virtual QxString colorName() const = 0;
  virtual QxString bookName() const = 0;
  virtual QxString displayName() const = 0;

protected:
  QxCmColorBase() = default;
  QxCmColorBase(const QxCmColorBase&) = default;
  QxCmColorBase& operator=(const QxCmColorBase&) = default;
};
