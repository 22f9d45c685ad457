// Fills: how the inside of a closed area is filled. QxGiFill carries one
// real value; QxGiHatchPattern adds pattern lines with their own colour,
// line weight and transparency and may chain a further pattern;
// QxGiFillHatch also carries a hatch's boundary data for the vectorizer.
// Fills compare with an absolute tolerance of 1e-10 on every real.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxHatchPattern.h"

#include <cstddef>
#include <cstdint>

class QxBinaryData;

class QxGiFill : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiFill);

public:
  QxGiFill();
  ~QxGiFill() override;

  // Code 4 when `other` is not of this object's class.
  void copyContentsFrom(const QxRxObject* other) override;

  virtual bool isEqual(const QxGiFill* other) const;
  bool isNotEqual(const QxGiFill* other) const { return !isEqual(other); }
  // Appends the byte form.
  virtual void writeBytes(QxBinaryData& bytes) const;
  // Reads the byte form from `size` bytes at `bytes` and returns how many
  // it used: code 5 for a bad version byte, code 46 when the bytes end
  // before the form does.
  virtual std::size_t readBytes(const std::uint8_t* bytes, std::size_t size);

  double deviation() const { return deviation_; }
  void setDeviation(double deviation) { deviation_ = deviation; }

  static QxRxObjectPtr pseudoConstructor();

private:
  double deviation_ = 0.0;
};

class QxGiHatchPattern : public QxGiFill {
  QX_DECLARE_RX_MEMBERS(QxGiHatchPattern);

public:
  // Line weight -1 keeps the current one; colour method None keeps the
  // current colour; transparency 0x020000FF is opaque by alpha.
  static constexpr std::int32_t kKeepLineWeight = -1;
  static constexpr std::uint32_t kOpaque = 0x020000FFu;
  static constexpr std::uint32_t kByAlpha = 0x02000000u;
  // Flag bit: the pattern's colour, line weight and transparency are not
  // applied.
  static constexpr std::uint32_t kIgnoreLineAttributes = 0x8;

  QxGiHatchPattern();
  ~QxGiHatchPattern() override;

  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqual(const QxGiFill* other) const override;
  void writeBytes(QxBinaryData& bytes) const override;
  std::size_t readBytes(const std::uint8_t* bytes, std::size_t size) override;

  const QxHatchPattern& patternLines() const { return lines_; }
  void setPatternLines(const QxHatchPattern& lines) { lines_ = lines; }
  double factor() const { return factor_; }
  void setFactor(double factor) { factor_ = factor; }
  std::int32_t lineWeight() const { return lineWeight_; }
  void setLineWeight(std::int32_t lineWeight) { lineWeight_ = lineWeight; }
  QxCmEntityColor lineColor() const { return lineColor_; }
  void setLineColor(const QxCmEntityColor& color) { lineColor_ = color; }
  std::uint32_t transparency() const { return transparency_; }
  void setTransparency(std::uint32_t transparency) { transparency_ = transparency; }
  std::uint32_t flags() const { return flags_; }
  void setFlags(std::uint32_t flags) { flags_ = flags; }
  QxGiHatchPattern* nextPattern() const { return next_.get(); }
  void setNextPattern(QxGiHatchPattern* next);

  static QxRxObjectPtr pseudoConstructor();

private:
  // This pattern's own fields, without the next pattern.
  void copyOwnFields(const QxGiHatchPattern& source);
  bool ownFieldsEqual(const QxGiHatchPattern& other) const;
  void writeOwnBytes(QxBinaryData& bytes) const;

  QxHatchPattern lines_;
  double factor_ = 1.0;
  std::int32_t lineWeight_ = kKeepLineWeight;
  QxCmEntityColor lineColor_{QxCmEntityColor::kNone};
  std::uint32_t transparency_ = kOpaque;
  QxSmartPtr<QxGiHatchPattern> next_;
  std::uint32_t flags_ = 0;
};

class QxGiFillHatch : public QxGiHatchPattern {
  QX_DECLARE_RX_MEMBERS(QxGiFillHatch);

public:
  using IntArray = QxArray<std::int32_t>;
  using PointArray = QxArray<QxHatchPoint2d>;

  struct Point3d {
    double x, y, z;
  };

  QxGiFillHatch();
  ~QxGiFillHatch() override;

  void copyContentsFrom(const QxRxObject* other) override;
  // Fill hatches are equal whenever the classes match.
  bool isEqual(const QxGiFill* other) const override;

  // Stores the hatch's generator parameters and boundary data; byte 4
  // keeps its value.
  void setHatchData(double real1, double real2, double real3, std::int32_t intD, std::int32_t intE, std::int32_t intF,
                    std::int16_t shortG, std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3,
                    std::uint8_t byte5, std::uint8_t byte6, const IntArray& array1, const IntArray& array2,
                    std::int32_t intB, const QxHatchPattern& array7);
  void setLinePoints(const PointArray& starts, const PointArray& ends);
  void linePoints(PointArray& starts, PointArray& ends) const;
  void tolerance(double& equalPoint, double& equalVector) const;
  std::uint8_t byte5() const { return bytes_[4]; }
  std::uint8_t byte6() const { return bytes_[5]; }
  std::int16_t shortG() const { return shortG_; }

  static QxRxObjectPtr pseudoConstructor();

private:
  std::int32_t intA_ = 0;
  IntArray array1_, array2_;
  PointArray array3_, array4_;
  PointArray array5_, array6_;
  QxHatchPattern array7_;
  Point3d extentsMin_{1e20, 1e20, 1e20};
  Point3d extentsMax_{-1e20, -1e20, -1e20};
  double equalPoint_ = 1e-10;
  double equalVector_ = 1e-10;
  std::int32_t intB_ = 0;
  std::int32_t intC_ = 5;
  double reals_[3] = {0.0, 0.0, 0.0};
  std::int32_t intD_ = 0, intE_ = 0, intF_ = 0;
  std::int16_t shortG_ = 0;
  std::uint8_t bytes_[6] = {0, 0, 0, 0, 0, 0};
};
