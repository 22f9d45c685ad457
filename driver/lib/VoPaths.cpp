#include "driver/lib/VoPaths.h"

#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vo {

std::ostream* Base64Target = nullptr;
std::string Base64LineBuffer;

namespace {

// A scratch copy in which each escape's three characters are replaced by
// `mask`, so that indices found in it hold for the path.
template <class Text>
void maskEscapes(Text& text, const Text& escape, const Text& mask)
{
  for (std::size_t at = text.find(escape); at != Text::npos; at = text.find(escape, at + 3))
    text.replace(at, 3, mask);
}

std::u16string masked(const QxString& path, bool withMultibyte)
{
  std::u16string text(path.c_str(), std::size_t(path.length()));
  if (withMultibyte) {
    maskEscapes<std::u16string>(text, u"\\U+", u"***");
    maskEscapes<std::u16string>(text, u"\\M+", u"***");
  } else {
    maskEscapes<std::u16string>(text, u"\\U+", u"UUU");
  }
  return text;
}

template <class Text>
int lastSeparatorOf(const Text& text)
{
  const auto back = text.find_last_of(typename Text::value_type('\\'));
  const auto slash = text.find_last_of(typename Text::value_type('/'));
  const int b = back == Text::npos ? -1 : int(back);
  const int s = slash == Text::npos ? -1 : int(slash);
  return std::max(b, s);
}

bool closeQuietly(std::FILE* file)
{
  return file && std::fclose(file) == 0;
}

} // namespace

int LastSeparator(const QxString& path)
{
  return lastSeparatorOf(masked(path, false));
}

int LastSeparator(const std::string& path)
{
  std::string text = path;
  maskEscapes<std::string>(text, "\\U+", "UUU");
  return lastSeparatorOf(text);
}

int LastSlashOrBackslash(const QxString& path)
{
  return std::max(path.reverseFind(u'\\'), path.reverseFind(u'/'));
}

bool SplitPath(const QxString& path, QxString& folder, QxString& name, QxString& extension)
{
  folder = name = extension = QxString();
  const int separator = lastSeparatorOf(masked(path, true));
  folder = path.left(separator + 1);
  const QxString rest = path.mid(separator + 1);
  const int dot = rest.reverseFind(u'.');
  if (dot < 0) {
    name = rest;
    return false;
  }
  name = rest.left(dot);
  extension = rest.mid(dot + 1);
  return true;
}

bool SplitPath(std::string path, std::string& folder, std::string& name, std::string& extension)
{
  folder.clear();
  name.clear();
  extension.clear();
  const int separator = lastSeparatorOf(path);
  folder = path.substr(0, std::size_t(separator + 1));
  const std::string rest = path.substr(std::size_t(separator + 1));
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    name = rest;
    return false;
  }
  name = rest.substr(0, dot);
  extension = rest.substr(dot + 1);
  return true;
}

QxString FileExtension(QxString path)
{
  QxString extension = path.mid(path.reverseFind(u'.') + 1);
  if (extension.length() > 4)
    return QxString();
  if (extension.length() > 0 && extension.charAt(extension.length() - 1) == u'"')
    extension = extension.left(extension.length() - 1);
  return extension;
}

std::string LowerExtension(std::string path)
{
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return std::string();
  std::string extension = path.substr(dot);
  ToLowerInPlace(extension);
  return extension;
}

QxString BaseName(QxString path)
{
  const int dot = path.reverseFind(u'.');
  const QxString stem = dot >= 0 && path.length() - dot < 6 ? path.left(dot) : QxString();
  const int separator = LastSeparator(stem);
  return separator > 0 ? stem.mid(separator + 1) : stem;
}

bool FileExists(std::string path, std::string& found)
{
  found.clear();
  if (OsEntryKind(path) == OsEntry::None)
    return false;
  found = path;
  return true;
}

bool ReportFile(std::string path, bool report)
{
  const OsEntry kind = OsEntryKind(path);
  if (report) {
    const char* state = kind == OsEntry::Folder ? " is a directory"
                        : kind == OsEntry::File ? " is a file"
                                                : " does not exist";
    std::cout << "FileName \"" << path << '"' << state << std::endl;
  }
  return kind != OsEntry::None;
}

bool CopyFileBinary(std::string source, std::string destination)
{
  std::FILE* in = OsOpenFile(source, "rb");
  if (!in)
    return false;
  // Copying a file onto itself would empty it: it already holds the bytes.
  std::error_code error;
  if (std::filesystem::equivalent(OsPath(source), OsPath(destination), error)) {
    std::fclose(in);
    return true;
  }
  std::FILE* out = OsOpenFile(destination, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char block[65536];
  bool ok = true;
  for (std::size_t got; ok && (got = std::fread(block, 1, sizeof block, in)) > 0;)
    ok = std::fwrite(block, 1, got, out) == got;
  ok = ok && !std::ferror(in);
  std::fclose(in);
  ok = closeQuietly(out) && ok;
  return ok && OsEntryKind(destination) == OsEntry::File;
}

std::int64_t ReadWholeFile(std::string path, std::string& text)
{
  std::FILE* in = OsOpenFile(path, "rb");
  if (!in)
    return 0;
  std::int64_t size = -1;
  if (std::fseek(in, 0, SEEK_END) == 0)
    size = std::ftell(in);
  if (size < 0 || std::fseek(in, 0, SEEK_SET) != 0) {
    std::fclose(in);
    return 0;
  }
  std::string content(std::size_t(size) + 1, '\0');
  const std::size_t got = std::fread(content.data(), 1, std::size_t(size), in);
  std::fclose(in);
  // Line ends arrive as in text mode: CR LF becomes LF, the rest stays zero.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < got; ++i) {
    if (content[i] == '\r' && i + 1 < got && content[i + 1] == '\n')
      continue;
    content[kept++] = content[i];
  }
  std::fill(content.begin() + std::ptrdiff_t(kept), content.end(), '\0');
  text = std::move(content);
  return size;
}

std::wstring WindowsFontsFolder()
{
  return OsSystemFolder() + L"\\fonts\\";
}

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBase64LineLength = 72;

void base64Put(char ch)
{
  if (Base64LineBuffer.size() >= kBase64LineLength) {
    *Base64Target << Base64LineBuffer << '\n';
    Base64LineBuffer.clear();
  }
  Base64LineBuffer += ch;
}

// Encodes one group of one to three bytes as four characters.
void base64Group(const unsigned char* bytes, std::size_t count)
{
  const unsigned value = unsigned(bytes[0]) << 16 | (count > 1 ? unsigned(bytes[1]) << 8 : 0u) |
                         (count > 2 ? unsigned(bytes[2]) : 0u);
  base64Put(kBase64Alphabet[(value >> 18) & 63]);
  base64Put(kBase64Alphabet[(value >> 12) & 63]);
  base64Put(count > 1 ? kBase64Alphabet[(value >> 6) & 63] : '=');
  base64Put(count > 2 ? kBase64Alphabet[value & 63] : '=');
}

} // namespace

int EncodeFileBase64(const std::string& path)
{
  if (!Base64Target)
    return 1;
  std::FILE* in = OsOpenFile(path, "rb");
  if (!in)
    return 1;
  Base64LineBuffer.clear();
  unsigned char group[3];
  std::size_t pending = 0;
  unsigned char block[256];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
    for (std::size_t i = 0; i < got; ++i) {
      group[pending++] = block[i];
      if (pending == 3) {
        base64Group(group, 3);
        pending = 0;
      }
    }
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (pending > 0)
    base64Group(group, pending);
  if (!Base64LineBuffer.empty()) {
    *Base64Target << Base64LineBuffer << '\n';
    Base64LineBuffer.clear();
  }
  return failed ? 2 : 0;
}

} // namespace vo
