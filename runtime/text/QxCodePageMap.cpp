#include "runtime/text/QxCodePageMap.h"

#include "platform/QxPlatformCodePage.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxCodePageChars.h"
#include "runtime/text/QxCodePageRows.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>
#include <new>

namespace {

#include "runtime/text/QxCodePageTables.inc"

struct RowSpec {
  const char16_t* name;
  unsigned platformCodePage;
  const char16_t* byteTable;
  std::uint16_t leadByteRanges[2];
  bool loaded;
};

// The rows in identifier order.
const RowSpec kRows[kQxCodePageRowCount] = {
    {u"undefined", 0, kByteTableIdentity, {}, true},
    {u"ascii", 20127, kByteTableZero, {}, true},
    {u"iso8859_1", 28591, kByteTableIso8859_1, {}, true},
    {u"iso8859_2", 28592, kByteTableIso8859_2, {}, true},
    {u"iso8859_3", 28593, kByteTableIso8859_3, {}, true},
    {u"iso8859_4", 28594, kByteTableIso8859_4, {}, true},
    {u"iso8859_5", 28595, kByteTableIso8859_5, {}, true},
    {u"iso8859_6", 28596, kByteTableIso8859_6, {}, true},
    {u"iso8859_7", 28597, kByteTableIso8859_7, {}, true},
    {u"iso8859_8", 28598, kByteTableIso8859_8, {}, true},
    {u"iso8859_9", 28599, kByteTableIso8859_9, {}, true},
    {u"dos437", 437, kByteTableDos437, {}, true},
    {u"dos850", 850, kByteTableDos850, {}, true},
    {u"dos852", 852, kByteTableDos852, {}, true},
    {u"dos855", 855, kByteTableDos855, {}, true},
    {u"dos857", 857, kByteTableDos857, {}, true},
    {u"dos860", 860, kByteTableDos860, {}, true},
    {u"dos861", 861, kByteTableDos861, {}, true},
    {u"dos863", 863, kByteTableDos863, {}, true},
    {u"dos864", 864, kByteTableDos864, {}, true},
    {u"dos865", 865, kByteTableDos865, {}, true},
    {u"dos869", 869, kByteTableDos869, {}, true},
    {u"dos932", 932, kByteTableZero, {}, true},
    {u"mac_roman", 10000, kByteTableMacRoman, {}, true},
    {u"big5", 10002, kByteTableZero, {}, true},
    {u"ksc5601", 949, kByteTableZero, {}, true},
    {u"johab", 1361, kByteTableZero, {}, true},
    {u"dos866", 866, kByteTableDos866, {}, true},
    {u"ansi_1250", 1250, kByteTableAnsi1250, {}, true},
    {u"ansi_1251", 1251, kByteTableAnsi1251, {}, true},
    {u"ansi_1252", 1252, kByteTableAnsi1252, {}, true},
    {u"gb2312", 20936, kByteTableZero, {}, true},
    {u"ansi_1253", 1253, kByteTableAnsi1253, {}, true},
    {u"ansi_1254", 1254, kByteTableAnsi1254, {}, true},
    {u"ansi_1255", 1255, kByteTableAnsi1255, {}, true},
    {u"ansi_1256", 1256, kByteTableAnsi1256, {}, true},
    {u"ansi_1257", 1257, kByteTableAnsi1257, {}, true},
    {u"ansi_874", 874, kByteTableAnsi874, {}, true},
    {u"ansi_932", 932, kByteTableKatakana, {0x9F81, 0xFCE0}, false},
    {u"ansi_936", 936, kByteTableZero, {0xFE81}, false},
    {u"ansi_949", 949, kByteTableZero, {0xFE81}, false},
    {u"ansi_950", 950, kByteTableZero, {0xFE81}, false},
    {u"ansi_1361", 1361, kByteTableZero, {}, true},
    {u"undefined", 0, kByteTableIdentity, {}, true},
    {u"ansi_1258", 1258, kByteTableZero, {}, true},
    {u"utf_8", 65001, kByteTableZero, {}, false},
};

struct BigFont {
  QxString name;
  int digit;
};

struct Table {
  qxplatform::RecursiveMutex lock;
  std::unique_ptr<QxCodePageEntry> rows[kQxCodePageRowCount];
  std::unique_ptr<std::vector<BigFont>> addedBigFonts;
  std::unique_ptr<qxplatform::FontLink> fontLink;
  bool fontLinkTried = false;
  int fontLinkResult = 0;
  QxString codePageFile;
  std::uint32_t fileOffsets[kQxCodePageRowCount] = {};

  Table();
  ~Table();
  void build();
  void clear();
};

Table& table()
{
  static Table t;
  return t;
}

// Built at program start, before any caller needs it.
[[maybe_unused]] const bool g_tableBuilt = (table(), true);

using Guard = std::lock_guard<qxplatform::RecursiveMutex>;
using CodePairs = decltype(QxCodePageEntry::codePairs);

const char* kHexUpper = "0123456789ABCDEF";

void appendHex4(std::uint16_t v, auto& out)
{
  for (int shift = 12; shift >= 0; shift -= 4)
    out.push_back(kHexUpper[(v >> shift) & 0xF]);
}

// Reads the row's code pairs from the code page file, opened through the
// system services: at offset + 256 a count n, n codes, then n UTF-16
// values (16-bit little-endian each). False when any of it is missing.
bool readCodePairs(const QxString& fileName, std::uint32_t offset, CodePairs& pairs)
{
  QxRxSystemServices* services = qxSystemServices();
  if (!services)
    return false;
  try {
    QxStreamBufPtr stream = services->createFile(fileName, kQxFileRead, kQxShareDenyNo, kQxOpenExisting);
    if (!stream)
      return false;
    stream->seek(std::int64_t(offset) + 256, SeekFromStart);
    auto read16 = [&stream] {
      std::uint8_t b[2];
      stream->getBytes(b, 2);
      return std::uint16_t(b[0] | (b[1] << 8));
    };
    const std::uint16_t n = read16();
    CodePairs read(n ? n : 1, 8);
    read.resize(n);
    std::uint32_t* p = read.data();
    for (std::uint32_t i = 0; i < n; ++i)
      p[i] = std::uint32_t(read16()) << 16;
    for (std::uint32_t i = 0; i < n; ++i)
      p[i] |= read16();
    pairs = read;
    return true;
  } catch (const QxError&) {
    return false;
  }
}

Table::Table()
{
  build();
}

Table::~Table()
{
  Guard guard(lock);
  clear();
}

void Table::build()
{
  if (rows[0])
    return;
  for (int id = 0; id < kQxCodePageRowCount; ++id) {
    const RowSpec& spec = kRows[id];
    auto row = std::make_unique<QxCodePageEntry>();
    row->identifier = id == CP_UNDEFINED_43 ? 0 : id;
    row->name = spec.name;
    row->platformCodePage = spec.platformCodePage;
    row->byteTable = spec.byteTable;
    for (std::uint16_t r : spec.leadByteRanges)
      if (r != 0)
        row->leadByteRanges.append(r);
    row->fileOffset = fileOffsets[id];
    row->loaded.store(spec.loaded);
    rows[id] = std::move(row);
  }
  addedBigFonts = std::make_unique<std::vector<BigFont>>();
}

void Table::clear()
{
  addedBigFonts.reset();
  for (auto& row : rows)
    row.reset();
}

} // namespace

namespace qxcodepage {

qxplatform::RecursiveMutex& tableLock()
{
  return table().lock;
}

QxCodePageEntry* rowOf(int codePage)
{
  if (codePage < 0 || codePage >= kQxCodePageRowCount)
    codePage = 0;
  return table().rows[codePage].get();
}

QxCodePageEntry* lookUpRow(int codePage)
{
  Guard guard(tableLock());
  return rowOf(codePage);
}

bool hasOwnByteTable(const QxCodePageEntry& row)
{
  return row.byteTable && row.byteTable != kByteTableZero;
}

int resolveSystem(int codePage)
{
  if (codePage == CP_SYSTEM) {
    if (QxRxSystemServices* services = qxSystemServices())
      return services->systemCodePage();
  }
  return codePage;
}

int alias(int codePage)
{
  switch (codePage) {
  case CP_DOS932: return CP_ANSI_932;
  case CP_BIG5: return CP_ANSI_950;
  case CP_KSC5601: return CP_ANSI_949;
  case CP_JOHAB: return CP_ANSI_1361;
  case CP_GB2312: return CP_ANSI_936;
  default: return codePage;
  }
}

bool loadRow(QxCodePageEntry& row)
{
  if (row.loaded.load())
    return true;
  QxString fileName;
  {
    Guard guard(table().lock);
    fileName = table().codePageFile;
  }
  if (fileName.isEmpty())
    return false;
  Guard guard(row.lock);
  if (row.loaded.load())
    return true;
  if (row.fileOffset == 0)
    return false;
  CodePairs pairs;
  if (!readCodePairs(fileName, row.fileOffset, pairs))
    return false;
  row.codePairs = pairs;
  row.loaded.store(true);
  return true;
}

} // namespace qxcodepage

using namespace qxcodepage;

void QxCodePageMap::build()
{
  table().build();
}

void QxCodePageMap::init()
{
  Table& t = table();
  Guard guard(t.lock);
  t.build();
}

void QxCodePageMap::clear()
{
  Table& t = table();
  Guard guard(t.lock);
  t.clear();
}

void QxCodePageMap::shutdown()
{
  Table& t = table();
  Guard guard(t.lock);
  t.clear();
  t.fontLink.reset();
  t.fontLinkTried = false;
  t.fontLinkResult = 0;
}

void createFontLink()
{
  // There is no COM apartment to enter here: the platform's font-link
  // service is a plain object.
  Table& t = table();
  t.fontLinkTried = true;
  t.fontLink = std::make_unique<qxplatform::FontLink>();
  t.fontLinkResult = 0;
}

namespace {

// The Windows code page the platform converts a resolved identifier with.
unsigned platformCodePageOf(int resolved)
{
  return windowsCodePage(QxCodePage(resolved));
}

// One unit to bytes in a platform code page; true when the platform holds
// the character (no default character used).
bool platformEncode(unsigned codePage, char16_t unit, std::string& bytes, bool& outright)
{
  bytes.clear();
  bool usedDefault = false;
  outright = !qxplatform::wideToMultiByte(codePage, &unit, 1, bytes, &usedDefault);
  return !outright && !usedDefault && !bytes.empty() && bytes.size() <= 2;
}

// The code of one or two bytes, if the platform turns them back into unit.
bool platformCodeOf(unsigned codePage, char16_t unit, const std::string& bytes,
                    std::uint16_t& code)
{
  std::u16string back;
  if (!qxplatform::multiByteToWide(codePage, bytes.data(), bytes.size(), back, true) ||
      back.size() != 1 || back[0] != unit)
    return false;
  code = bytes.size() == 2 ? std::uint16_t(static_cast<unsigned char>(bytes[0]) << 8 |
                                           static_cast<unsigned char>(bytes[1]))
                           : static_cast<unsigned char>(bytes[0]);
  return true;
}

// The row's answer for a unit the platform could not convert.
QxResult rowCodeOf(int resolved, char16_t unit, std::uint16_t& code)
{
  QxCodePageEntry* row = lookUpRow(resolved);
  if (!row)
    return eCodepageNotFound;
  const bool loaded = loadRow(*row);
  if (!hasOwnByteTable(*row) && !(loaded && !row->codePairs.isEmpty()))
    return eCodepageNotFound;
  for (int p = 0; p < 128; ++p) {
    if (row->byteTable[p] == unit) {
      code = std::uint16_t(128 + p);
      return eOk;
    }
  }
  if (loaded) {
    for (std::uint32_t pair : row->codePairs) {
      if ((pair & 0xFFFF) == unit) {
        code = std::uint16_t(pair >> 16);
        return eOk;
      }
    }
  }
  return eCodepageNotFound;
}

} // namespace

QxResult QxCodePageMap::unicodeToCode(char16_t unit, QxCodePage codePage, std::uint16_t& code,
                                      bool ansiFallback)
{
  if (unit <= 127) {
    code = unit;
    return eOk;
  }
  const int resolved = resolve(codePage);
  unsigned platformCp = platformCodePageOf(resolved);
  std::string bytes;
  bool outright = false;
  bool converted = platformEncode(platformCp, unit, bytes, outright);
  if (!converted && ansiFallback) {
    platformCp = qxplatform::kAnsiCodePage;
    converted = platformEncode(platformCp, unit, bytes, outright);
    if (!converted && outright) {
      platformCp = qxplatform::kOemCodePage;
      converted = platformEncode(platformCp, unit, bytes, outright);
    }
  }
  if (converted && platformCodeOf(platformCp, unit, bytes, code))
    return eOk;
  return rowCodeOf(resolved, unit, code);
}

QxResult QxCodePageMap::unicodeToCodeAnyPage(char16_t unit, QxCodePage codePage,
                                             std::uint16_t& code)
{
  const qxplatform::FontLink* link = nullptr;
  {
    Table& t = table();
    Guard guard(t.lock);
    if (!t.fontLinkTried)
      qxThreadCountCell().executeMainThreadAction([](void*) { createFontLink(); }, nullptr, true);
    link = t.fontLinkResult == 0 ? t.fontLink.get() : nullptr;
  }
  if (link) {
    const unsigned priority =
        qxplatform::resolveCodePage(platformCodePageOf(resolve(codePage)));
    const unsigned best = link->bestCodePage(link->codePagesOf(unit), priority);
    std::string bytes;
    bool outright = false;
    if (best != 0 && platformEncode(best, unit, bytes, outright) &&
        platformCodeOf(best, unit, bytes, code))
      return eOk;
  }
  return unicodeToCode(unit, codePage, code, true);
}

bool QxCodePageMap::isLeadByte(unsigned char byte, QxCodePage codePage)
{
  const int resolved = resolve(codePage);
  if (qxplatform::isDbcsLeadByte(platformCodePageOf(resolved), byte))
    return true;
  Guard guard(tableLock());
  const QxCodePageEntry* row = rowOf(resolved);
  if (!row)
    return false;
  for (std::uint16_t range : row->leadByteRanges)
    if (byte >= (range & 0xFF) && byte <= (range >> 8))
      return true;
  return false;
}

bool QxCodePageMap::isSupported(QxCodePage codePage)
{
  const int resolved = resolve(codePage);
  if (resolved == CP_ASCII || qxplatform::isValidCodePage(platformCodePageOf(resolved)))
    return true;
  QxCodePageEntry* row = lookUpRow(resolved);
  return row && loadRow(*row);
}

namespace {

// The general path of multiByteToWide: byte by byte, escapes decoded,
// lead bytes joined with their trail bytes.
void bytesToWide(int codePage, const char* bytes, std::size_t n, std::u16string& out)
{
  const int cp = alias(codePage);
  const int digit = escapeDigit(QxCodePage(cp));
  std::size_t i = 0;
  while (i < n && bytes[i] != 0) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\\') {
      std::uint16_t code = 0;
      QxCodePage family = CP_UNDEFINED;
      if (parseUnicodeEscape(bytes + i, code, n - i)) {
        out.push_back(char16_t(code));
        i += 7;
        continue;
      }
      if (parseMultibyteEscape(bytes + i, code, family, n - i)) {
        char16_t ch = 0;
        // A character 0 would end the text: the escape is kept instead.
        if (charToUnicode(code, family, ch) == eOk && ch != 0) {
          out.push_back(ch);
        } else {
          for (int k = 0; k < 8; ++k)
            out.push_back(char16_t(static_cast<unsigned char>(bytes[i + k])));
        }
        i += 8;
        continue;
      }
    }
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    std::uint16_t code = b;
    std::size_t used = 1;
    if (QxCodePageMap::isLeadByte(b, QxCodePage(cp))) {
      if (i + 1 < n && bytes[i + 1] != 0) {
        code = std::uint16_t(b << 8 | static_cast<unsigned char>(bytes[i + 1]));
        used = 2;
      } else {
        std::u16string alone;
        if (qxplatform::multiByteToWide(qxplatform::kThreadAnsiCodePage, bytes + i, 1, alone,
                                        true) &&
            alone.size() == 1 && alone[0] != 0 && alone[0] != u'?') {
          out.push_back(alone[0]);
          ++i;
          continue;
        }
      }
    }
    char16_t ch = 0;
    if (charToUnicode(code, QxCodePage(cp), ch) == eOk && ch != 0 && ch != u'?') {
      out.push_back(ch);
    } else if (code > 0xFF && digit != 0) {
      out += u"\\M+";
      out.push_back(char16_t(u'0' + digit));
      appendHex4(code, out);
    } else {
      out.push_back(char16_t(code));
    }
    i += used;
  }
}

std::size_t boundedLength(const char* bytes, std::size_t n)
{
  const void* zero = std::memchr(bytes, 0, n);
  return zero ? std::size_t(static_cast<const char*>(zero) - bytes) : n;
}

std::size_t boundedLength(const char16_t* text, std::size_t n)
{
  std::size_t len = 0;
  while (len < n && text[len] != 0)
    ++len;
  return len;
}

} // namespace

namespace {

void convertToWide(QxCodePage codePage, const char* bytes, std::size_t n, std::u16string& out)
{
  out.clear();
  if (!bytes || n == 0)
    return;
  n = boundedLength(bytes, n);
  if (n == 0)
    return;
  out.reserve(n + 1);
  int cp = resolveSystem(codePage);
  if (cp == CP_UTF_8) {
    if (QxCodePageMap::utf8ToUtf16(bytes, n, out))
      return;
    out.clear();
    // Not UTF-8 after all: asked for UTF-8, read it as the system code
    // page; asked for the system code page, read the bytes one by one.
    if (codePage == CP_UTF_8)
      cp = resolveSystem(CP_SYSTEM);
  }
  bytesToWide(cp, bytes, n, out);
}

void convertFromWide(QxCodePage codePage, const char16_t* text, std::size_t n, std::string& out)
{
  out.clear();
  if (!text || n == 0)
    return;
  n = boundedLength(text, n);
  if (n == 0)
    return;
  const int cp = resolveSystem(codePage);
  if (cp == CP_UTF_8) {
    QxCodePageMap::utf16ToUtf8(text, n, out);
    return;
  }
  out.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      out.push_back(char(unit));
      continue;
    }
    std::uint16_t code = 0;
    if (QxCodePageMap::unicodeToCode(unit, QxCodePage(cp), code, false) == eOk) {
      if (code > 0xFF)
        out.push_back(char(code >> 8));
      out.push_back(char(code & 0xFF));
    } else {
      out += "\\U+";
      appendHex4(unit, out);
    }
  }
}

} // namespace

// Output that cannot be allocated is reported as the kit's out-of-memory
// error.
void QxCodePageMap::multiByteToWide(QxCodePage codePage, const char* bytes, std::size_t n,
                                    std::u16string& out)
{
  try {
    convertToWide(codePage, bytes, n, out);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

void QxCodePageMap::wideToMultiByte(QxCodePage codePage, const char16_t* text, std::size_t n,
                                    std::string& out)
{
  try {
    convertFromWide(codePage, text, n, out);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

void QxCodePageMap::utf16ToUtf8(const char16_t* text, std::size_t n, std::string& out)
{
  if (!text)
    return;
  if (n == 0)
    n = boundedLength(text, SIZE_MAX);
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t u = text[i];
    if (u < 0x80) {
      out.push_back(char(u));
    } else if (u < 0x800) {
      out.push_back(char(0xC0 | (u >> 6)));
      out.push_back(char(0x80 | (u & 0x3F)));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
      ++i;
    } else {
      out.push_back(char(0xE0 | (u >> 12)));
      out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(char(0x80 | (u & 0x3F)));
    }
  }
}

bool QxCodePageMap::utf8ToUtf16(const char* bytes, std::size_t n, std::u16string& out)
{
  if (!bytes)
    return true;
  if (n == 0)
    n = std::strlen(bytes);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  auto cont = [&](std::size_t at) { return at < n && s[at] >= 0x80 && s[at] <= 0xBF; };
  bool valid = true;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b >= 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      const char32_t c = char32_t(b & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 |
                         char32_t(s[i + 2] & 0x3F) << 6 | char32_t(s[i + 3] & 0x3F);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        i += 4;
      } else {
        out.push_back(b);
        valid = false;
        ++i;
      }
    } else if (b >= 0xE0 && cont(i + 1) && cont(i + 2)) {
      out.push_back(char16_t((b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F)));
      i += 3;
    } else if (b >= 0xC0 && cont(i + 1)) {
      out.push_back(char16_t((b & 0x1F) << 6 | (s[i + 1] & 0x3F)));
      i += 2;
    } else {
      out.push_back(b);
      if (b >= 0x80)
        valid = false;
      ++i;
    }
  }
  return valid;
}

QxString QxCodePageMap::fileNameOf(const QxString& path)
{
  const int slash = std::max(path.reverseFind(u'\\'), path.reverseFind(u'/'));
  return slash < 0 ? path : path.mid(slash + 1);
}

QxCodePage QxCodePageMap::codePageFromFontName(const QxString& fileNameOrPath)
{
  QxString name = fileNameOf(fileNameOrPath);
  if (name.find(u'.') < 0)
    name += u".shx";
  const int digit = bigFontDigit(name);
  return digit >= 1 && digit <= 5 ? codePageOfEscapeDigit(digit) : CP_UNDEFINED;
}

int QxCodePageMap::rtlCharsetOf(char16_t ch)
{
  if (ch >= 0x0590 && ch <= 0x05FF)
    return 177;
  if (ch >= 0x0600 && ch <= 0x06FF)
    return 178;
  return 0;
}

double QxCodePageMap::textWeight(const QxString& text)
{
  const char16_t* s = text.c_str();
  double sum = 0;
  for (int i = 0, n = text.length(); i < n; ++i)
    sum += double(i + 1) * double(std::uint16_t(s[i]));
  return sum;
}

double QxCodePageMap::textWeightAnsi(const QxAnsiString& text)
{
  const char* s = text.c_str();
  double sum = 0;
  for (int i = 0, n = text.length(); i < n; ++i)
    sum += double(i + 1) * double(static_cast<signed char>(s[i]));
  return sum;
}

QxString QxCodePageMap::name(QxCodePage codePage)
{
  Guard guard(tableLock());
  const QxCodePageEntry* row = rowOf(codePage);
  return row ? row->name : QxString();
}

void QxCodePageMap::addBigFont(const QxString& fileName, int digit)
{
  Table& t = table();
  Guard guard(t.lock);
  if (t.addedBigFonts)
    t.addedBigFonts->push_back({fileName, digit});
}

void QxCodePageMap::setCodePageFile(const QxString& path)
{
  Table& t = table();
  Guard guard(t.lock);
  t.codePageFile = path;
}

void QxCodePageMap::setFileOffset(QxCodePage codePage, std::uint32_t offset)
{
  if (codePage < 0 || codePage >= kQxCodePageRowCount)
    return;
  Table& t = table();
  Guard guard(t.lock);
  t.fileOffsets[codePage] = offset;
  if (QxCodePageEntry* row = t.rows[codePage].get()) {
    Guard rowGuard(row->lock);
    row->fileOffset = offset;
  }
}

namespace {

struct BuiltInBigFont {
  const char16_t* name;
  int digit;
};

const BuiltInBigFont kBuiltInBigFonts[] = {
    {u"@extfont2.shx", 1}, {u"bigfont.shx", 1},  {u"chineset.shx", 2}, {u"extfont.shx", 1},
    {u"extfont2.shx", 1},  {u"gbcbig.shx", 5},   {u"whgdtxt.shx", 3},  {u"whgtxt.shx", 3},
    {u"whtgtxt.shx", 3},   {u"whtmtxt.shx", 3},
};

} // namespace

int bigFontDigit(const QxString& fileName)
{
  std::vector<BigFont> added;
  {
    Table& t = table();
    Guard guard(t.lock);
    if (t.addedBigFonts)
      added = *t.addedBigFonts;
  }
  for (const BigFont& f : added) {
    if (f.name.compareNoCase(fileName) == 0) {
      if (f.digit == -1)
        break;
      return f.digit;
    }
  }
  for (const BuiltInBigFont& f : kBuiltInBigFonts)
    if (fileName.compareNoCase(f.name) == 0)
      return f.digit;
  return -1;
}

std::u16string qxCodePageToUtf16(QxCodePage codePage, const char* bytes, std::size_t n)
{
  std::u16string out;
  QxCodePageMap::multiByteToWide(codePage, bytes, n, out);
  return out;
}

std::string qxUtf16ToCodePage(QxCodePage codePage, const char16_t* text, std::size_t n)
{
  std::string out;
  QxCodePageMap::wideToMultiByte(codePage, text, n, out);
  return out;
}

bool QxCodePageMap::isDoubleByte(QxCodePage codePage)
{
  switch (codePage) {
  case CP_DOS932:
  case CP_BIG5:
  case CP_KSC5601:
  case CP_JOHAB:
  case CP_GB2312:
    return true;
  default:
    return codePage >= CP_ANSI_932 && codePage <= CP_ANSI_1361;
  }
}
