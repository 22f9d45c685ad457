#include "driver/lib/VoValueText.h"

#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <algorithm>

namespace vo {

namespace {

// Zero-length vectors are those no longer than the kit's default
// equal-vector tolerance.
constexpr double kZeroVectorLength = 1e-10;

// Values this close to zero print as 0 with one decimal.
double oneDecimal(double value)
{
  return (value >= -0.051 && value <= 0.051) ? 0.0 : value;
}

struct CodeName {
  std::uint32_t code;
  const char16_t* name;
};

template <std::size_t N>
QxString nameOf(const CodeName (&names)[N], std::uint32_t code)
{
  for (const CodeName& entry : names)
    if (entry.code == code)
      return QxString(entry.name);
  return QxString(u"???");
}

} // namespace

QxString numberText(double value)
{
  if (value >= -0.000051 && value <= 0.000051)
    value = 0.0;
  QxString text;
  if (std::fabs(value) < 1000000.0) {
    text.format(u"%.4f", value);
    int n = text.length();
    while (n >= 2 && text.charAt(n - 1) == u'0' && text.charAt(n - 2) != u'.')
      --n;
    return text.left(n);
  }
  text.format(u"%.4E", value);
  return text;
}

QxString angleText(double radians)
{
  QxString text = numberText(radians * 180.0 / 3.141592653589793);
  text += u'd';
  return text;
}

QxString intText(std::uint32_t value)
{
  return formatUnsigned(u"%d", value);
}

QxString hexText(std::uint32_t value)
{
  return formatUnsigned(u"%#x", value);
}

QxString formatUnsigned(const char16_t* format, std::uint32_t value)
{
  QxString text;
  text.format(format, value);
  return text;
}

QxString boolText(bool value)
{
  return QxString(value ? u"true" : u"false");
}

QxString quotedText(const QxString& text)
{
  return text.isEmpty() ? QxString(u"\"\"") : text;
}

QxString pointText(const QxGePoint3d& point)
{
  QxString text;
  text.format(u"[%.1f %.1f %.1f]", oneDecimal(point.x), oneDecimal(point.y), oneDecimal(point.z));
  return text;
}

QxString fourValuesText(double a, double b, double c, double d)
{
  QxString text;
  text.format(u"[%.1f %.1f %.1f %.1f]", oneDecimal(a), oneDecimal(b), oneDecimal(c), oneDecimal(d));
  return text;
}

QxString vectorText(const QxGeVector3d* vector)
{
  if (!vector || !(std::sqrt(vector->dotProduct(*vector)) > kZeroVectorLength))
    return QxString(u"Null");
  return pointText(QxGePoint3d{vector->x, vector->y, vector->z});
}

QxString shortenPath(const QxString& path, int maximum)
{
  const int length = path.length();
  if (length <= maximum)
    return path;
  const auto cut = [maximum](const QxString& text) {
    QxString shortened = text.left(std::max(maximum - 3, 0));
    shortened += u"...";
    return shortened;
  };
  const int slash = path.reverseFind(u'\\');
  if (slash < 0)
    return cut(path);
  const int head = maximum + slash - length - 3;
  QxString text = (slash < 4 || head <= 0) ? QxString() : path.left(head);
  text += u"...";
  text += path.mid(slash);
  return text.length() > maximum ? cut(text) : text;
}

QxString colorText(std::uint32_t color)
{
  const std::uint32_t method = color >> 24;
  const bool byIndex = method == 0xC3;
  const std::uint32_t index = color & 0xFFFF;
  if (method == 0xC0 || (byIndex && index == 256))
    return QxString(u"ByLayer");
  if (method == 0xC1 || (byIndex && index == 0))
    return QxString(u"ByBlock");
  if (method == 0xC5 || (byIndex && index == 7))
    return QxString(u"Foreground");
  if (method == 0xC8 || (byIndex && index == 257))
    return QxString(u"None");
  QxString text;
  if (method == 0xC2)
    text.format(u"ByColor r%d:g%d:b%d", int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
  else if (byIndex)
    text.format(u"ACI %d", int(index));
  else
    text = u"???";
  return text;
}

QxString transparencyText(std::uint32_t transparency)
{
  const std::uint32_t method = transparency >> 24;
  const int alpha = int(transparency & 0xFF);
  switch (method) {
  case 0: return QxString(u"ByLayer");
  case 1: return QxString(u"ByBlock");
  case 2:
    if (alpha == 0)
      return QxString(u"Clear");
    if (alpha == 255)
      return QxString(u"Solid");
    return formatUnsigned(u"ByAlpha %d", std::uint32_t(alpha));
  default: return QxString(u"???");
  }
}

QxString autoTransformText(std::uint32_t code)
{
  static constexpr CodeName names[] = {
      {0, u"kInheritAutoTransform"}, {1, u"kNone"}, {2, u"kObject"}, {4, u"kModel"}};
  return nameOf(names, code);
}

QxString projectionText(std::uint32_t code)
{
  static constexpr CodeName names[] = {
      {0, u"kInheritProjection"}, {1, u"kPlanar"},         {2, u"kBox"},
      {3, u"kCylinder"},          {4, u"kSphere"},         {50, u"kDgnParametric"},
      {51, u"kDgnPlanar"},        {52, u"kDgnCylinder"},   {53, u"kDgnCylinderCapped"},
      {54, u"kDgnSphere"}};
  return nameOf(names, code);
}

QxString tilingText(std::uint32_t code)
{
  static constexpr CodeName names[] = {
      {0, u"kInheritTiling"}, {1, u"kTile"}, {2, u"kCrop"}, {3, u"kClamp"}, {4, u"kMirror"}};
  return nameOf(names, code);
}

} // namespace vo
