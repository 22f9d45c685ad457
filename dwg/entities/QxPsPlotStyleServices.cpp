#include "dwg/entities/QxPsPlotStyleServicesImpl.h"

#include "dwg/entities/QxPsPlotStyleTableImpl.h"
#include "dwg/entities/QxPsZlib.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::atomic<QxPsPlotStyleServices*> g_current{nullptr};

constexpr std::size_t kHeaderSize = 48;
constexpr const char kColorHeader[] = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
constexpr const char kNamedHeader[] = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec";
static_assert(sizeof kColorHeader - 1 == kHeaderSize && sizeof kNamedHeader - 1 == kHeaderSize);
// The compressed text starts after the header and three 32-bit fields.
constexpr std::uint64_t kTextOffset = kHeaderSize + 12;
// zlib expands at most about 1032 times; longer claimed texts are lies.
constexpr std::uint64_t kMaxExpansion = 1032;
constexpr std::uint64_t kExpansionSlack = 1024;
// An ACI table names colours 1 to 255.
constexpr int kAciNames = 255;
// Colour policy bits the reader and the colour integers work with.
constexpr std::int16_t kPolicyBit2 = 0x2;
constexpr std::int16_t kPolicyBit4 = 0x4;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// ---- writing

const char* flagText(bool on) { return on ? "TRUE" : "FALSE"; }

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

void line(std::string& out, const std::string& text)
{
  out += text;
  out += '\n';
}

std::string narrow(const QxString& text) { return text.isEmpty() ? std::string() : std::string(text.ansiText()); }

// A whole value with one decimal (2.0), any other in general notation.
std::string lineweightText(double value)
{
  return value == std::floor(value) ? format("%.1f", value) : format("%g", value);
}

// 0xC3 over the colour's red, green and blue, as a signed number.
std::int32_t colorInteger(const QxCmEntityColor& color)
{
  const std::uint32_t rgb =
      color.isByACI() ? QxCmEntityColor::lookUpRGB(color.colorIndex()) : (color.color() & kWhite);
  return static_cast<std::int32_t>(0xC3000000u + rgb);
}

void writeStyle(std::string& out, int index, const QxPsPlotStyle* style)
{
  QxPsPlotStyleData data;
  style->getData(data);
  const std::int32_t color = colorInteger(data.colour);
  line(out, format(" %d{", index));
  line(out, format("  name=%c%s", '"', narrow(style->name()).c_str()));
  line(out, format("  localized_name=%c%s", '"', narrow(style->localizedName()).c_str()));
  line(out, format("  description=%c%s", '"', narrow(style->description()).c_str()));
  line(out, format("  color=%d", color));
  line(out, format("  mode_color=%d", color));
  line(out, format("  color_policy=%d", data.colorPolicy));
  line(out, format("  physical_pen_number=%d", data.physicalPenNumber));
  line(out, format("  virtual_pen_number=%d", data.virtualPenNumber));
  line(out, format("  screen=%d", data.screen));
  line(out, format("  linepattern_size=%.1f", data.linePatternSize));
  line(out, format("  linetype=%d", data.linetype));
  line(out, format("  adaptive_linetype=%s", flagText(data.adaptiveLinetype)));
  line(out, format("  lineweight=%g", data.lineweight));
  line(out, format("  fill_style=%d", data.fillStyle));
  line(out, format("  end_style=%d", data.endStyle));
  line(out, format("  join_style=%d", data.joinStyle));
  line(out, " }");
}

void putUInt32(QxStreamBuf* stream, std::uint32_t value)
{
  const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                 std::uint8_t(value >> 24)};
  stream->putBytes(bytes, 4);
}

std::uint32_t getUInt32(QxStreamBuf* stream)
{
  std::uint8_t bytes[4];
  stream->getBytes(bytes, 4);
  return bytes[0] | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

// ---- reading

// A line that holds "=": the key before the first "=", the value after it
// without one leading double quote.
struct KeyLine {
  bool valid = false;
  std::string_view key;
  std::string_view value;
};

KeyLine splitKey(std::string_view text)
{
  KeyLine out;
  const std::size_t at = text.find('=');
  if (at == std::string_view::npos)
    return out;
  out.valid = true;
  out.key = text.substr(0, at);
  out.value = text.substr(at + 1);
  if (!out.value.empty() && out.value.front() == '"')
    out.value.remove_prefix(1);
  return out;
}

bool hasKey(std::string_view text) { return text.find('=') != std::string_view::npos; }
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A leading decimal integer after blanks; false when there is none.
bool readInteger(std::string_view text, std::int64_t& value)
{
  const std::string copy(text);
  const char* start = copy.c_str();
  char* end = nullptr;
  const long long read = std::strtoll(start, &end, 10);
  if (end == start)
    return false;
  value = read;
  return true;
}

// A leading decimal number; 0 when there is none.
double readNumber(std::string_view text)
{
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

QxString wide(std::string_view text) { return QxString(std::string(text).c_str()); }

void setTrueColor(QxPsPlotStyleData& data, std::uint32_t rgb)
{
  data.colour.setRGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

// The colour of a file's colour integer (its top byte is ignored): a true
// colour, or the ACI colour whose palette entry it is exactly. It also
// sets or clears policy bit 4.
void colorFromInteger(QxPsPlotStyleData& data, std::int64_t value)
{
  const auto rgb = static_cast<std::uint32_t>(value) & kWhite;
  setTrueColor(data, rgb);
  if (rgb == kWhite)
    data.colorPolicy = static_cast<std::int16_t>(data.colorPolicy & ~kPolicyBit4);
  else
    data.colorPolicy = static_cast<std::int16_t>(data.colorPolicy | kPolicyBit4);
  if ((data.colorPolicy & kPolicyBit2) && (data.colorPolicy & kPolicyBit4))
    data.colorPolicy = static_cast<std::int16_t>(data.colorPolicy & ~kPolicyBit4);
  if (rgb == kWhite)
    return;
  const std::uint8_t index = QxCmEntityColor::lookUpACI(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8),
                                                         std::uint8_t(rgb));
  if (QxCmEntityColor::lookUpRGB(index) == rgb)
    data.colour.setColorIndex(index);
}

// The 16-bit fields a style attribute line may set.
struct ShortField {
  const char* key;
  std::int16_t QxPsPlotStyleData::*field;
};
constexpr ShortField kShortFields[] = {
    {"  color_policy", &QxPsPlotStyleData::colorPolicy},
    {"  physical_pen_number", &QxPsPlotStyleData::physicalPenNumber},
    {"  virtual_pen_number", &QxPsPlotStyleData::virtualPenNumber},
    {"  screen", &QxPsPlotStyleData::screen},
    {"  linetype", &QxPsPlotStyleData::linetype},
    {"  fill_style", &QxPsPlotStyleData::fillStyle},
    {"  end_style", &QxPsPlotStyleData::endStyle},
    {"  join_style", &QxPsPlotStyleData::joinStyle},
};

void applyStyleAttribute(const KeyLine& item, QxPsPlotStyle* style, QxPsPlotStyleData& data)
{
  const std::string_view key = item.key;
  std::int64_t number = 0;
  if (key == "  name") {
    style->setName(wide(item.value));
  } else if (key == "  localized_name") {
    style->setLocalizedName(wide(item.value));
  } else if (key == "  description") {
    style->setDescription(wide(item.value));
  } else if (key == "  color") {
    if (readInteger(item.value, number))
      colorFromInteger(data, number);
  } else if (key == "  mode_color") {
    if (readInteger(item.value, number) && number != -1)
      colorFromInteger(data, number);
  } else if (key == "  linepattern_size") {
    data.linePatternSize = readNumber(item.value);
  } else if (key == "  adaptive_linetype") {
    data.adaptiveLinetype = item.value == "TRUE";
  } else if (key == "  lineweight") {
    if (readInteger(item.value, number))
      data.lineweight = static_cast<double>(static_cast<std::int32_t>(number));
  } else {
    for (const ShortField& field : kShortFields) {
      if (key == field.key) {
        if (readInteger(item.value, number))
          data.*field.field = static_cast<std::int16_t>(number);
        break;
      }
    }
  }
}

// A colour policy with both bits 2 and 4 means white with policy 1; one
// with neither means white.
void applyPolicyRule(QxPsPlotStyleData& data)
{
  const bool bit2 = data.colorPolicy & kPolicyBit2;
  const bool bit4 = data.colorPolicy & kPolicyBit4;
  if (bit2 && bit4) {
    setTrueColor(data, kWhite);
    data.colorPolicy = 1;
  } else if (!bit2 && !bit4) {
    setTrueColor(data, kWhite);
  }
}

std::vector<std::string_view> splitLines(const std::string& text)
{
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t at = rest.find('\n');
    if (at == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  return lines;
}

} // namespace

// ---- the module ----------------------------------------------------------------------------

void QxPsPlotStyleServicesImpl::initApp() { g_current.store(this); }

void QxPsPlotStyleServicesImpl::uninitApp()
{
  QxPsPlotStyleServices* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

QxRxModule* qxPsPlotStyleServicesCreate(const QxString& name)
{
  return new QxRxStaticModule<QxPsPlotStyleServicesImpl>(name);
}

QxSmartPtr<QxRxModule> qxPsCurrentPlotStyleServices() { return QxSmartPtr<QxRxModule>(g_current.load()); }

QxPsPlotStyleTablePtr QxPsPlotStyleServicesImpl::createPlotStyleTable()
{
  return QxPsPlotStyleTableImpl::createObject();
}

// ---- the text --------------------------------------------------------------------------------

std::string qxPsPlotStyleTableText(const QxPsPlotStyleTable* table)
{
  std::string text;
  line(text, format("description=%c%s", '"', narrow(table->description()).c_str()));
  line(text, format("aci_table_available=%s", flagText(table->isAciTableAvailable())));
  line(text, format("scale_factor=%.1f", table->scaleFactor()));
  line(text, format("apply_factor=%s", flagText(table->isApplyScaleFactor())));
  line(text, format("custom_lineweight_display_units=%s", table->isDisplayCustomLineweightUnits() ? "1" : "0"));
  const bool aci = table->isAciTableAvailable();
  if (aci)
    line(text, "aci_table{");
  std::string styles;
  line(styles, "plot_style{");
  for (std::uint32_t i = 0; i < table->plotStyleCount(); ++i) {
    const QxPsPlotStylePtr style = table->plotStyleAt(i);
    const int index = static_cast<int>(i);
    if (aci)
      line(text, format(" %d=%c%s", index, '"', narrow(style->name()).c_str()));
    writeStyle(styles, index, style.get());
  }
  if (aci)
    line(text, "}");
  line(styles, "}");
  text += styles;
  line(text, "custom_lineweight_table{");
  for (std::uint32_t j = 0; j < table->lineweightCount(); ++j)
    line(text, format("  %d=%s", static_cast<int>(j), lineweightText(table->lineweightAt(j)).c_str()));
  line(text, "}");
  return text;
}

void qxPsParsePlotStyleTableText(const std::string& text, QxPsPlotStyleTable* table)
{
  const std::vector<std::string_view> lines = splitLines(text);
  const std::size_t count = lines.size();
  std::size_t at = 0;

  // Table settings.
  for (; at < count && hasKey(lines[at]); ++at) {
    const KeyLine item = splitKey(lines[at]);
    if (item.key == "description")
      table->setDescription(wide(item.value));
    else if (item.key == "aci_table_available")
      table->setAciTableAvailable(item.value == "TRUE");
    else if (item.key == "scale_factor")
      table->setScaleFactor(readNumber(item.value));
    else if (item.key == "apply_factor")
      table->setApplyScaleFactor(item.value == "TRUE");
    else if (item.key == "custom_lineweight_display_units")
      table->setDisplayCustomLineweightUnits(item.value == "1");
  }

  // ACI names.
  QxArray<QxString> aciNames;
  if (at < count && lines[at] == "aci_table{") {
    aciNames.resize(kAciNames);
    for (++at; at < count && hasKey(lines[at]); ++at) {
      const KeyLine item = splitKey(lines[at]);
      std::int64_t index = 0;
      if (readInteger(item.key, index) && index >= 0 && index < kAciNames)
        aciNames[static_cast<std::uint32_t>(index)] = wide(item.value);
    }
    if (at < count && startsWith(lines[at], "}"))
      ++at;
  }

  // Styles, one block each.
  if (at < count && startsWith(lines[at], "plot_style{")) {
    ++at;
    if (at < count && lines[at].empty())
      ++at;
    while (at < count) {
      if (startsWith(lines[at], "}")) {
        ++at;
        break;
      }
      QxPsPlotStylePtr style = QxPsPlotStyleImpl::createObject();
      QxPsPlotStyleData data;
      for (++at; at < count && hasKey(lines[at]); ++at)
        applyStyleAttribute(splitKey(lines[at]), style.get(), data);
      applyPolicyRule(data);
      style->setData(data);
      table->addPlotStyle(style.get());
      ++at;
    }
  }

  // A table with a style "Normal" is a named table, whatever it says.
  if (table->findPlotStyle(QxString(u"Normal"))) {
    aciNames = QxArray<QxString>();
    table->setAciTableAvailable(false);
  }
  table->setAciOrder(aciNames);

  // Custom lineweights: the list never grows.
  for (; at < count && !lines[at].empty() && !startsWith(lines[at], "}"); ++at) {
    const KeyLine item = splitKey(lines[at]);
    std::int64_t index = 0;
    if (!item.valid || !readInteger(item.key, index))
      continue;
    if (index >= 0 && index < static_cast<std::int64_t>(table->lineweightCount()))
      table->setLineweightAt(readNumber(item.value), static_cast<std::uint32_t>(index));
  }
}

// ---- files -------------------------------------------------------------------------------------

void QxPsPlotStyleServicesImpl::savePlotStyleTable(QxStreamBuf* stream, const QxPsPlotStyleTable* table)
{
  stream->putBytes(table->isAciTableAvailable() ? kColorHeader : kNamedHeader, kHeaderSize);
  for (int i = 0; i < 3; ++i)
    putUInt32(stream, 0);
  const std::string text = qxPsPlotStyleTableText(table);
  std::string compressed;
  if (!qxPsCompress(text, compressed))
    throw QxError(eOutOfMemory);
  stream->putBytes(compressed.data(), static_cast<std::uint32_t>(compressed.size()));
  stream->seek(static_cast<std::int64_t>(kHeaderSize), SeekFromStart);
  putUInt32(stream, qxPsAdler32(compressed));
  putUInt32(stream, static_cast<std::uint32_t>(text.size()));
  putUInt32(stream, static_cast<std::uint32_t>(compressed.size()));
}

QxPsPlotStyleTablePtr QxPsPlotStyleServicesImpl::loadPlotStyleTable(QxStreamBuf* stream)
{
  if (!stream)
    return nullptr;
  const std::uint64_t size = stream->length();
  if (size < kTextOffset)
    return nullptr;
  stream->seek(static_cast<std::int64_t>(kHeaderSize), SeekFromStart);
  getUInt32(stream); // the checksum is not verified
  const std::uint32_t textLength = getUInt32(stream);
  std::uint32_t compressedLength = getUInt32(stream);
  if (textLength == 0 || compressedLength == 0)
    return nullptr;
  // The lengths come from the file: read no further than it goes, and
  // make no more room than the compressed bytes can fill.
  if (compressedLength > size - kTextOffset)
    compressedLength = static_cast<std::uint32_t>(size - kTextOffset);
  if (compressedLength == 0)
    return nullptr;
  const std::uint64_t room = std::min<std::uint64_t>(textLength, compressedLength * kMaxExpansion + kExpansionSlack);
  std::string compressed(compressedLength, '\0');
  stream->getBytes(compressed.data(), compressedLength);
  std::string text;
  if (!qxPsInflate(compressed, static_cast<std::size_t>(room), text))
    return nullptr;
  QxPsPlotStyleTablePtr table = createPlotStyleTable();
  qxPsParsePlotStyleTableText(text, table.get());
  return table;
}
