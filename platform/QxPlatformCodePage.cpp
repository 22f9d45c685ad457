#include "platform/QxPlatformCodePage.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <unordered_map>

namespace qxplatform {

namespace {

// Windows code page numbers and the iconv encodings that convert them.
struct NamedCodePage {
  unsigned codePage;
  const char* iconvName;
};

constexpr NamedCodePage kNamed[] = {
    {437, "IBM437"},       {850, "IBM850"},       {852, "IBM852"},
    {855, "IBM855"},       {857, "IBM857"},       {860, "IBM860"},
    {861, "IBM861"},       {863, "IBM863"},       {864, "IBM864"},
    {865, "IBM865"},       {866, "IBM866"},       {869, "IBM869"},
    {874, "CP874"},        {932, "CP932"},        {936, "CP936"},
    {949, "CP949"},        {950, "CP950"},        {1250, "CP1250"},
    {1251, "CP1251"},      {1252, "CP1252"},      {1253, "CP1253"},
    {1254, "CP1254"},      {1255, "CP1255"},      {1256, "CP1256"},
    {1257, "CP1257"},      {1258, "CP1258"},      {1361, "JOHAB"},
    {10000, "MACINTOSH"},  {10002, "BIG5"},       {20127, "ANSI_X3.4-1968"},
    {20936, "GB2312"},     {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"}, {65001, "UTF-8"},
};

const char* iconvNameOf(unsigned codePage)
{
  for (const auto& n : kNamed)
    if (n.codePage == codePage)
      return n.iconvName;
  return nullptr;
}

constexpr unsigned kDefaultAnsiCodePage = 1252;
std::atomic<unsigned> g_ansiCodePage{kDefaultAnsiCodePage};

// iconv descriptors are costly to open and must not be shared between
// threads while in use, so each thread keeps its own, opened on first need.
// A code page that cannot be opened is remembered as such.
class Converters {
public:
  ~Converters()
  {
    for (auto& [key, cd] : open_)
      if (cd != invalid())
        iconv_close(cd);
  }

  // toWide: from the code page to UTF-16LE; else the other way.
  iconv_t get(unsigned codePage, bool toWide)
  {
    const std::uint64_t key = (std::uint64_t(codePage) << 1) | (toWide ? 1u : 0u);
    auto it = open_.find(key);
    if (it != open_.end())
      return it->second;
    iconv_t cd = invalid();
    if (const char* name = iconvNameOf(codePage))
      cd = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
    open_.emplace(key, cd);
    return cd;
  }

  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
  std::unordered_map<std::uint64_t, iconv_t> open_;
};

iconv_t converter(unsigned codePage, bool toWide)
{
  thread_local Converters converters;
  return converters.get(codePage, toWide);
}

void appendUtf16Le(const char* bytes, std::size_t n, std::u16string& out)
{
  for (std::size_t i = 0; i + 1 < n; i += 2)
    out.push_back(char16_t(static_cast<unsigned char>(bytes[i]) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

// Runs iconv over the whole input, then flushes any shift state. onBad is
// called with the number of input bytes left when a sequence cannot be
// converted; it returns how many bytes to skip, or 0 to give up. Returns
// false when it gave up or iconv failed otherwise.
template <typename OnBad, typename Emit>
bool runIconv(iconv_t cd, const char* in, std::size_t left, OnBad onBad, Emit emit)
{
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[256];
  char* src = const_cast<char*>(in);
  for (;;) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    const bool flushing = left == 0;
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                   : iconv(cd, &src, &left, &dst, &dstLeft);
    const int err = errno;
    emit(buf, std::size_t(dst - buf));
    if (r != std::size_t(-1)) {
      if (flushing)
        return true;
      continue;
    }
    if (err == E2BIG)
      continue;
    if (flushing || (err != EILSEQ && err != EINVAL))
      return false;
    const std::size_t skip = onBad(left);
    if (skip == 0 || skip > left)
      return false;
    src += skip;
    left -= skip;
  }
}

} // namespace

unsigned systemAnsiCodePage()
{
  return g_ansiCodePage.load(std::memory_order_relaxed);
}

void setSystemAnsiCodePage(unsigned codePage)
{
  if (codePage == 0 || codePage == kOemCodePage || codePage == kThreadAnsiCodePage ||
      !iconvNameOf(codePage))
    codePage = kDefaultAnsiCodePage;
  g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

unsigned systemOemCodePage()
{
  return 437;
}

unsigned resolveCodePage(unsigned codePage)
{
  switch (codePage) {
  case kAnsiCodePage:
  case kThreadAnsiCodePage:
    return systemAnsiCodePage();
  case kOemCodePage:
    return systemOemCodePage();
  default:
    return codePage;
  }
}

bool isValidCodePage(unsigned codePage)
{
  return converter(resolveCodePage(codePage), true) != Converters::invalid();
}

bool isDbcsLeadByte(unsigned codePage, unsigned char byte)
{
  codePage = resolveCodePage(codePage);
  if (codePage == kUtf8CodePage || byte < 0x80)
    return false;
  // A byte is a lead byte when, alone, it is an incomplete character. The
  // answers are worked out once per code page.
  static std::mutex lock;
  static std::map<unsigned, std::uint64_t[4]> leads;
  std::lock_guard<std::mutex> guard(lock);
  auto it = leads.find(codePage);
  if (it == leads.end()) {
    it = leads.try_emplace(codePage).first;
    auto& bits = it->second;
    bits[0] = bits[1] = bits[2] = bits[3] = 0;
    iconv_t cd = converter(codePage, true);
    if (cd != Converters::invalid()) {
      for (unsigned b = 0x80; b <= 0xFF; ++b) {
        char in = char(b);
        char* src = &in;
        std::size_t inLeft = 1;
        char out[16];
        char* dst = out;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &inLeft, &dst, &outLeft) == std::size_t(-1) && errno == EINVAL)
          bits[b >> 6] |= std::uint64_t(1) << (b & 63);
      }
    }
  }
  return (it->second[byte >> 6] >> (byte & 63)) & 1;
}

bool multiByteToWide(unsigned codePage, const char* bytes, std::size_t n,
                     std::u16string& out, bool failOnInvalid)
{
  codePage = resolveCodePage(codePage);
  iconv_t cd = converter(codePage, true);
  if (cd == Converters::invalid())
    return false;
  if (n == 0)
    return true;
  const char16_t replacement = codePage == kUtf8CodePage ? u'\uFFFD' : u'?';
  std::u16string result;
  std::string pending; // UTF-16LE bytes not yet paired
  auto emit = [&](const char* b, std::size_t len) {
    pending.append(b, len);
    const std::size_t whole = pending.size() & ~std::size_t(1);
    appendUtf16Le(pending.data(), whole, result);
    pending.erase(0, whole);
  };
  auto onBad = [&](std::size_t) -> std::size_t {
    if (failOnInvalid)
      return 0;
    result.push_back(replacement);
    return 1;
  };
  if (!runIconv(cd, bytes, n, onBad, emit))
    return false;
  out += result;
  return true;
}

bool wideToMultiByte(unsigned codePage, const char16_t* text, std::size_t n,
                     std::string& out, bool* usedDefault)
{
  codePage = resolveCodePage(codePage);
  iconv_t cd = converter(codePage, false);
  if (cd == Converters::invalid())
    return false;
  std::string in;
  in.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    in.push_back(char(text[i] & 0xFF));
    in.push_back(char(text[i] >> 8));
  }
  std::string result;
  bool defaulted = false;
  auto emit = [&](const char* b, std::size_t len) { result.append(b, len); };
  auto onBad = [&](std::size_t left) -> std::size_t {
    defaulted = true;
    result.push_back('?');
    // A valid surrogate pair that the code page lacks is one character.
    const std::size_t at = in.size() - left;
    const unsigned unit = static_cast<unsigned char>(in[at]) |
                          (static_cast<unsigned char>(in[at + 1]) << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
      const unsigned next = static_cast<unsigned char>(in[at + 2]) |
                            (static_cast<unsigned char>(in[at + 3]) << 8);
      if (next >= 0xDC00 && next <= 0xDFFF)
        return 4;
    }
    return 2;
  };
  if (n != 0 && !runIconv(cd, in.data(), in.size(), onBad, emit))
    return false;
  out += result;
  if (usedDefault)
    *usedDefault = defaulted;
  return true;
}

namespace {

// The ANSI code pages the font-link service knows, in bit order.
constexpr unsigned kLinkedCodePages[FontLink::kBitCount] = {
    1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950, 1361};

} // namespace

unsigned FontLink::codePageOfBit(int bit)
{
  return bit >= 0 && bit < kBitCount ? kLinkedCodePages[bit] : 0;
}

std::uint32_t FontLink::codePagesOf(char16_t ch) const
{
  std::uint32_t set = 0;
  for (int bit = 0; bit < kBitCount; ++bit) {
    const unsigned cp = kLinkedCodePages[bit];
    std::string bytes;
    bool usedDefault = false;
    if (!wideToMultiByte(cp, &ch, 1, bytes, &usedDefault) || usedDefault || bytes.empty())
      continue;
    std::u16string back;
    if (multiByteToWide(cp, bytes.data(), bytes.size(), back, true) && back.size() == 1 &&
        back[0] == ch)
      set |= std::uint32_t(1) << bit;
  }
  return set;
}

unsigned FontLink::bestCodePage(std::uint32_t codePages, unsigned priorityCodePage) const
{
  for (int bit = 0; bit < kBitCount; ++bit)
    if ((codePages >> bit & 1) && kLinkedCodePages[bit] == priorityCodePage)
      return priorityCodePage;
  for (int bit = 0; bit < kBitCount; ++bit)
    if (codePages >> bit & 1)
      return kLinkedCodePages[bit];
  return 0;
}

} // namespace qxplatform
