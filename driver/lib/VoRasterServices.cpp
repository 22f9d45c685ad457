// The raster services module: images in and out through the image library,
// BMP files read and written here.
#include "driver/lib/VoRasterServices.h"

#include "driver/lib/VoFreeImage.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/io/QxSystemServices.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t kNoType = 0xFFFFFFFFu;
constexpr std::int32_t kMetreUnits = 3;
constexpr std::int32_t kAlphaTransparency = 2;
// Pixel arrays beyond this size are refused rather than allocated.
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(1) << 30;

constexpr std::uint32_t kBmp = qxFourCC("BMP ");
constexpr std::uint32_t kJpeg = qxFourCC("JPEG");
constexpr std::uint32_t kPng = qxFourCC("PNG ");
constexpr std::uint32_t kTga = qxFourCC("TGA ");
constexpr std::uint32_t kTiff = qxFourCC("TIFF");
constexpr std::uint32_t kGif = qxFourCC("GIF ");

// The type codes of the library's formats 0 to 34.
constexpr std::array<std::uint32_t, 35> kLibraryTypes = {
    qxFourCC("BMP "), qxFourCC("ICO "), qxFourCC("JPEG"), qxFourCC("JNG "), qxFourCC("KOAL"), qxFourCC("LBM "),
    qxFourCC("MNG "), qxFourCC("PBM "), qxFourCC("PBMR"), qxFourCC("PCD "), qxFourCC("PCX "), qxFourCC("PGM "),
    qxFourCC("PGMR"), qxFourCC("PNG "), qxFourCC("PPM "), qxFourCC("PPMR"), qxFourCC("RAS "), qxFourCC("TGA "),
    qxFourCC("TIFF"), qxFourCC("WBMP"), qxFourCC("PSD "), qxFourCC("CUT "), qxFourCC("XBM "), qxFourCC("XPM "),
    qxFourCC("DDS "), qxFourCC("GIF "), qxFourCC("HDR "), qxFourCC("FXG3"), qxFourCC("SGI "), qxFourCC("EXR "),
    qxFourCC("J2K "), qxFourCC("JP2 "), qxFourCC("PFM "), qxFourCC("PICT"), qxFourCC("RAW ")};

// The library format of one of the six types the module writes, else -1.
int libraryFormatOf(std::uint32_t type)
{
  switch (type) {
  case kBmp: return 0;
  case kJpeg: return 2;
  case kPng: return 13;
  case kTga: return 17;
  case kTiff: return 18;
  case kGif: return 25;
  default: return -1;
  }
}

// The value of the first option with `key`, or null.
const std::uint32_t* findOption(const std::uint32_t* options, std::uint32_t key)
{
  for (; options && options[0] != 0; options += 2)
    if (options[0] == key)
      return options + 1;
  return nullptr;
}

// The expected format of "FMT ", or kNoType.
std::uint32_t expectedType(const std::uint32_t* options)
{
  const std::uint32_t* value = findOption(options, qxFourCC("FMT "));
  return value ? *value : kNoType;
}

int tiffFlags(const std::uint32_t* options)
{
  const std::uint32_t* value = findOption(options, qxFourCC("TCMP"));
  if (value) {
    switch (*value) {
    case qxFourCC("ZIP "): return 512;
    case qxFourCC("LZW "): return 16384;
    case qxFourCC("FAX3"): return 4096;
    case qxFourCC("FAX4"): return 8192;
    case qxFourCC("EMBD"): return 34816;
    case qxFourCC("JPEG"): return 32768;
    default: break;
    }
  }
  return 2048;
}

int jpegFlags(const std::uint32_t* options)
{
  const std::uint32_t* value = findOption(options, qxFourCC("JQTY"));
  if (!value)
    return 0;
  const std::int32_t quality = static_cast<std::int32_t>(*value);
  int flags = 128;
  if (quality < 20)
    flags = 2048;
  else if (quality < 40)
    flags = 1024;
  else if (quality < 60)
    flags = 512;
  else if (quality < 80)
    flags = 256;
  return 16384 | flags;
}

// The library format and save flags of a target type; false for types the
// module does not write.
bool saveFormat(std::uint32_t type, const std::uint32_t* options, int& format, int& flags)
{
  format = libraryFormatOf(type);
  flags = type == kTiff ? tiffFlags(options) : type == kJpeg ? jpegFlags(options) : 0;
  return format >= 0;
}

// Red, green, blue and alpha bytes in that order, 32 bits a pixel.
bool isRGBA(const QxGiRasterImage::PixelFormatInfo& format)
{
  return format == QxGiRasterImage::PixelFormatInfo{0, 8, 8, 8, 16, 8, 24, 8, 32};
}

std::uint32_t stride32(std::uint32_t width, std::uint32_t depth)
{
  return std::uint32_t((std::uint64_t(width) * depth + 31) / 32 * 4);
}

// Unit sizes in millimetres by unit code (0 has none).
double unitMillimetres(std::int32_t units)
{
  static constexpr double kSizes[] = {0.0,     1.0,    10.0,          1000.0,           1000000.0,
                                      25.4,    304.8,  914.4,         1609344.0,        0.0000254,
                                      0.0254,  0.0000001, 0.000001,   0.001,            100.0,
                                      10000.0, 100000.0, 1e12,        1.495978707e14,   9.4607304725808e18,
                                      3.08567758146719e19};
  return units > 0 && units < std::int32_t(std::size(kSizes)) ? kSizes[units] : 0.0;
}

QxStreamBufPtr openFile(const QxString& path, std::uint32_t access, std::uint32_t creation)
{
  const QxString osPath = vo::FromUtf8(vo::OsPath(path));
  if (QxRxSystemServices* services = qxSystemServices())
    return services->createFile(osPath, access, 0x40, creation);
  return qxOpenFileStream(osPath, access, 0x40, creation);
}

// The library's input and output over a kit stream. In extending mode a
// seek past the end first writes zero bytes up to the target.
class StreamIo : public vo::fi::Io {
public:
  StreamIo(QxStreamBuf* stream, bool extending) : stream_(stream), extending_(extending) {}

  unsigned read(void* buffer, unsigned itemSize, unsigned count) override
  {
    if (itemSize == 0)
      return 0;
    try {
      const std::uint64_t left = stream_->length() - std::min(stream_->length(), stream_->tell());
      const std::uint64_t wanted = std::uint64_t(itemSize) * count;
      const std::uint64_t bytes = std::min<std::uint64_t>(left, wanted);
      if (bytes)
        stream_->getBytes(buffer, std::uint32_t(bytes));
      // What lies past the end reads as zeros: a decoder that ignores a
      // short read then meets an end marker instead of stale bytes.
      std::memset(static_cast<std::uint8_t*>(buffer) + bytes, 0, std::size_t(wanted - bytes));
      return unsigned(bytes / itemSize);
    } catch (const QxError&) {
      return 0;
    }
  }

  unsigned write(const void* buffer, unsigned itemSize, unsigned count) override
  {
    if (itemSize == 0)
      return 0;
    try {
      const std::uint64_t before = stream_->tell();
      stream_->putBytes(buffer, itemSize * count);
      return unsigned((stream_->tell() - before) / itemSize);
    } catch (const QxError&) {
      return 0;
    }
  }

  int seek(long offset, int origin) override
  {
    try {
      const std::uint64_t length = stream_->length();
      if (extending_ && (origin == 0 || origin == 1)) {
        const std::int64_t target = origin == 0 ? offset : std::int64_t(stream_->tell()) + offset;
        if (target > std::int64_t(length)) {
          stream_->seek(0, SeekFromEnd);
          static const std::uint8_t zeros[4096] = {};
          for (std::uint64_t left = std::uint64_t(target) - length; left > 0;) {
            const std::uint32_t part = std::uint32_t(std::min<std::uint64_t>(left, sizeof zeros));
            stream_->putBytes(zeros, part);
            left -= part;
          }
          return 0;
        }
      }
      stream_->seek(offset, static_cast<QxFilerSeekType>(origin));
      return 0;
    } catch (const QxError&) {
      return -1;
    }
  }

  long tell() override { return long(stream_->tell()); }

private:
  QxStreamBuf* stream_;
  bool extending_;
};

std::uint16_t readU16(QxStreamBuf* stream)
{
  std::uint8_t bytes[2];
  stream->getBytes(bytes, 2);
  return std::uint16_t(bytes[0] | bytes[1] << 8);
}

std::uint32_t readU32(QxStreamBuf* stream)
{
  std::uint8_t bytes[4];
  stream->getBytes(bytes, 4);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
  putU16(out, value & 0xFFFF);
  putU16(out, value >> 16);
}

// Run-length coded pixel data of 8-bit (`nibbles` false) or 4-bit rows.
void decodeRunLength(const std::vector<std::uint8_t>& data, bool nibbles, std::uint32_t width,
                     std::uint32_t height, std::uint32_t stride, std::uint8_t* pixels)
{
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  auto put = [&](std::uint8_t value) {
    if (x < width && y < height) {
      std::uint8_t& target = pixels[y * stride + (nibbles ? x / 2 : x)];
      if (!nibbles)
        target = value;
      else if (x % 2 == 0)
        target = std::uint8_t((target & 0x0F) | value << 4);
      else
        target = std::uint8_t((target & 0xF0) | (value & 0x0F));
    }
    ++x;
  };
  std::size_t i = 0;
  while (i + 1 < data.size() && y < height) {
    const std::uint8_t count = data[i];
    const std::uint8_t value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count; ++k)
        put(nibbles ? std::uint8_t(k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= data.size())
        break;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {
      const std::size_t bytes = nibbles ? (value + 1u) / 2 : value;
      for (unsigned k = 0; k < value && i + (nibbles ? k / 2 : k) < data.size(); ++k) {
        const std::uint8_t byte = data[i + (nibbles ? k / 2 : k)];
        put(nibbles ? std::uint8_t(k % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      i += bytes + (bytes % 2);
    }
  }
}

// 16-bit or 32-bit pixels turned into blue, green, red, alpha bytes by the
// channel masks at the start of `masksArea`.
void convertBitFields(QxExGiRasterImage& image, const std::vector<std::uint8_t>& masksArea, bool alphaMaskPresent)
{
  auto maskAt = [&](std::size_t index) -> std::uint32_t {
    if (masksArea.size() < (index + 1) * 4)
      return 0;
    std::uint32_t value;
    std::memcpy(&value, masksArea.data() + index * 4, 4);
    return value;
  };
  struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 0;
  };
  Channel channels[4];
  for (std::size_t c = 0; c < 4; ++c) {
    Channel& channel = channels[c];
    channel.mask = c < 3 || alphaMaskPresent ? maskAt(c) : 0;
    if (channel.mask != 0) {
      channel.shift = std::countr_zero(channel.mask);
      channel.scale = 255u / (channel.mask >> channel.shift);
    }
  }
  auto level = [](const Channel& channel, std::uint32_t pixel) {
    return channel.mask ? std::uint8_t(channel.scale * ((pixel & channel.mask) >> channel.shift)) : std::uint8_t(0);
  };
  const std::uint32_t width = image.pixelWidth();
  const std::uint32_t height = image.pixelHeight();
  const std::uint32_t sourceDepth = image.colorDepth();
  const std::uint32_t sourceStride = image.scanLineSize();
  const std::vector<std::uint8_t> source = image.pixels();
  image.setSize(width, height, 32);
  const std::uint32_t stride = image.scanLineSize();
  std::vector<std::uint8_t>& target = image.pixels();
  target.assign(std::size_t(stride) * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* in = source.data() + std::size_t(y) * sourceStride + std::size_t(x) * (sourceDepth / 8);
      std::uint32_t pixel = in[0] | std::uint32_t(in[1]) << 8;
      if (sourceDepth == 32)
        pixel |= std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
      std::uint8_t* out = target.data() + std::size_t(y) * stride + std::size_t(x) * 4;
      out[0] = level(channels[2], pixel);
      out[1] = level(channels[1], pixel);
      out[2] = level(channels[0], pixel);
      out[3] = channels[3].mask ? level(channels[3], pixel) : 255;
    }
  }
  image.setTransparencyMode(kAlphaTransparency);
  image.palette().clear();
}

// Reads `bytes` into `target`, or what the stream still holds; false when
// it held less.
bool readSome(QxStreamBuf* stream, std::uint8_t* target, std::uint64_t bytes)
{
  const std::uint64_t left = stream->length() - std::min(stream->length(), stream->tell());
  const std::uint64_t count = std::min(left, bytes);
  if (count)
    stream->getBytes(target, std::uint32_t(count));
  return count == bytes;
}

// The BMP file after its first two bytes "BM", whose "B" was at `start`.
// Null for what it cannot read.
bool readBmp(QxStreamBuf* stream, std::uint64_t start, QxExGiRasterImage& image)
{
  const std::uint32_t fileSize = readU32(stream);
  readU32(stream);
  const std::uint32_t dataOffset = readU32(stream);
  const std::uint32_t headerSize = readU32(stream);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t compression = 0;
  if (headerSize < 40) {
    width = readU16(stream);
    height = readU16(stream);
    readU16(stream);
    depth = readU16(stream);
  } else {
    width = std::int32_t(readU32(stream));
    height = std::int32_t(readU32(stream));
    readU16(stream);
    depth = readU16(stream);
    compression = readU32(stream);
    readU32(stream);
    const std::uint32_t xPels = readU32(stream);
    const std::uint32_t yPels = readU32(stream);
    readU32(stream);
    readU32(stream);
    image.setResolution(xPels, yPels, kMetreUnits);
    if (compression > 3)
      return false;
  }
  const bool topDown = height < 0;
  height = topDown ? -height : height;
  if (width <= 0 || height <= 0 || depth == 0 || depth > 32)
    return false;
  // Run-length codes exist for 8-bit and 4-bit rows only, bit fields for
  // 16-bit and 32-bit pixels; any other pairing would write past the rows.
  if ((compression == 1 && depth != 8) || (compression == 2 && depth != 4) ||
      (compression == 3 && depth != 16 && depth != 32))
    return false;
  image.setSize(std::uint32_t(width), std::uint32_t(height), std::uint16_t(depth));
  image.setTransparencyMode(depth >= 32 ? kAlphaTransparency : -1);

  // What lies between the headers and the pixels: the palette, or the
  // channel masks of bit-field images. The extra fields of the longer
  // headers are skipped when they are not masks.
  std::vector<std::uint8_t> between;
  bool alphaMask = false;
  if (dataOffset != 0) {
    const std::uint64_t here = stream->tell();
    const std::uint64_t end = start + dataOffset;
    if (end < here || end > stream->length())
      return false;
    between.resize(std::size_t(end - here));
    if (!between.empty())
      stream->getBytes(between.data(), std::uint32_t(between.size()));
    if (compression == 3) {
      alphaMask = headerSize >= 56 || (between.size() >= 13 && between.size() <= 16);
    } else if (headerSize > 40) {
      between.erase(between.begin(), between.begin() + std::min<std::size_t>(between.size(), headerSize - 40));
    }
    if (compression != 3)
      image.palette() = between;
  }

  const std::uint64_t stride = image.scanLineSize();
  const std::uint64_t total = stride * std::uint64_t(height);
  if (total > kMaxPixelBytes)
    return false;
  std::vector<std::uint8_t>& pixels = image.pixels();
  pixels.assign(std::size_t(total), 0);

  if (compression == 1 || compression == 2) {
    std::vector<std::uint8_t> data(std::size_t(stream->length() - std::min(stream->length(), stream->tell())));
    if (!data.empty())
      stream->getBytes(data.data(), std::uint32_t(data.size()));
    decodeRunLength(data, compression == 2, std::uint32_t(width), std::uint32_t(height), std::uint32_t(stride),
                    pixels.data());
    return true;
  }

  bool complete = true;
  if (!topDown) {
    const std::uint64_t left = stream->length() - std::min(stream->length(), stream->tell());
    const bool slightlyShort = left < total && total - left <= 8;
    complete = readSome(stream, pixels.data(), total) || slightlyShort;
  } else {
    for (std::int64_t row = height - 1; row >= 0 && complete; --row)
      complete = readSome(stream, pixels.data() + std::size_t(row) * stride, stride);
  }
  if (!complete && !(fileSize >= width && fileSize >= height))
    throw QxError(eEndOfFile);
  if (compression == 3)
    convertBitFields(image, between, alphaMask);
  return true;
}

// The orientation tag of the first directory of the TIFF data at `start`,
// or 0; the stream position is kept.
int tiffOrientation(QxStreamBuf* stream, std::uint64_t start)
{
  const std::uint64_t here = stream->tell();
  int orientation = 0;
  try {
    std::uint8_t header[8];
    stream->seek(std::int64_t(start), SeekFromStart);
    if (readSome(stream, header, 8) && (header[0] == 'I' || header[0] == 'M')) {
      const bool little = header[0] == 'I';
      auto value = [little](const std::uint8_t* bytes, int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i)
          v |= std::uint32_t(bytes[little ? i : count - 1 - i]) << (8 * i);
        return v;
      };
      const std::uint64_t directory = start + value(header + 4, 4);
      std::uint8_t countBytes[2];
      if (directory + 2 <= stream->length()) {
        stream->seek(std::int64_t(directory), SeekFromStart);
        if (readSome(stream, countBytes, 2)) {
          std::uint8_t entry[12];
          for (std::uint32_t i = value(countBytes, 2); i > 0 && readSome(stream, entry, 12); --i)
            if (value(entry, 2) == 274 && value(entry + 2, 2) == 3) {
              orientation = int(value(entry + 8, 2));
              break;
            }
        }
      }
    }
  } catch (const QxError&) {
    orientation = 0;
  }
  stream->seek(std::int64_t(here), SeekFromStart);
  return orientation;
}

// The library bitmap turned upright by the orientation tag of a TIFF: the
// one of its EXIF metadata, else `fileOrientation` read from the file.
vo::fi::BitmapPtr correctOrientation(vo::fi::BitmapPtr bitmap, int fileOrientation)
{
  using namespace vo::fi;
  auto turn = [](BitmapPtr& current, double degrees) {
    if (BitmapPtr turned = rotate(current.get(), degrees))
      current = std::move(turned);
  };
  const int tag = exifOrientation(bitmap.get());
  switch (tag ? tag : fileOrientation) {
  case 2: flipHorizontal(bitmap.get()); break;
  case 3: turn(bitmap, 180.0); break;
  case 4: flipVertical(bitmap.get()); break;
  case 5: turn(bitmap, 90.0); flipVertical(bitmap.get()); break;
  case 6: turn(bitmap, -90.0); break;
  case 7: turn(bitmap, -90.0); flipVertical(bitmap.get()); break;
  case 8: turn(bitmap, 90.0); break;
  default: break;
  }
  return bitmap;
}

void copyBitmap(vo::fi::Bitmap* bitmap, QxExGiRasterImage& image)
{
  using namespace vo::fi;
  const std::uint32_t depth = bitsPerPixel(bitmap);
  image.setSize(width(bitmap), height(bitmap), std::uint16_t(depth));
  image.setResolution(dotsPerMetreX(bitmap), dotsPerMetreY(bitmap), kMetreUnits);
  image.setTransparencyMode(depth >= 32 ? kAlphaTransparency : -1);
  if (const std::uint8_t* entries = palette(bitmap)) {
    const unsigned count = colorsUsed(bitmap);
    image.palette().assign(entries, entries + std::size_t(count) * 4);
    unsigned tableCount = 0;
    const std::uint8_t* table = transparencyTable(bitmap, tableCount);
    std::int32_t transparent = -1;
    for (unsigned i = 0; table && i < tableCount && i < count; ++i)
      if (table[i] == 0) {
        transparent = std::int32_t(i);
        break;
      }
    image.setTransparentColor(transparent);
  }
  const std::size_t rowBytes = pitch(bitmap);
  const std::uint32_t rows = height(bitmap);
  std::vector<std::uint8_t>& pixels = image.pixels();
  pixels.resize(rowBytes * rows);
  for (std::uint32_t y = 0; y < rows; ++y)
    std::memcpy(pixels.data() + y * rowBytes, scanLine(bitmap, int(y)), rowBytes);
}

// A library bitmap holding the image, or null.
vo::fi::BitmapPtr buildBitmap(const QxGiRasterImage* image, std::uint32_t type, const std::uint32_t* options)
{
  using namespace vo::fi;
  const std::uint32_t depth = image->colorDepth();
  BitmapPtr bitmap = allocate(int(image->pixelWidth()), int(image->pixelHeight()), int(depth));
  if (!bitmap)
    return nullptr;
  double x = 0.0;
  double y = 0.0;
  const std::int32_t units = image->defaultResolution(x, y);
  if (units != 0 && x > 0.0 && y > 0.0 && unitMillimetres(units) > 0.0) {
    const double centimetres = unitMillimetres(units) / 10.0;
    setDotsPerMetre(bitmap.get(), unsigned(x / centimetres * 100.0 + 0.5), unsigned(y / centimetres * 100.0 + 0.5));
  }
  const std::uint32_t lineSize = image->scanLineSize();
  const std::uint32_t copy = std::min(pitch(bitmap.get()), lineSize);
  std::vector<std::uint8_t> row(lineSize);
  for (std::uint32_t line = 0; line < image->pixelHeight(); ++line) {
    image->scanLines(row.data(), line, 1);
    std::memcpy(scanLine(bitmap.get(), int(line)), row.data(), copy);
  }
  std::uint8_t* entries = palette(bitmap.get());
  if (entries && image->paletteDataSize() > 0) {
    std::vector<std::uint8_t> bytes(image->paletteDataSize());
    image->paletteData(bytes.data());
    std::memcpy(entries, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t(colorsUsed(bitmap.get())) * 4));
    if (image->transparentColor() >= 0)
      setTransparentIndex(bitmap.get(), image->transparentColor());
  }
  if (type == kGif && depth > 8) {
    BitmapPtr reduced;
    if (findOption(options, qxFourCC("CTO8"))) {
      reduced = convertTo8Bits(bitmap.get());
    } else if (BitmapPtr full = convertTo24Bits(bitmap.get())) {
      const bool neuQuant = findOption(options, qxFourCC("NNQ ")) && !findOption(options, qxFourCC("WUCQ"));
      reduced = quantize(full.get(), neuQuant ? 1 : 0);
    }
    if (!reduced)
      return nullptr;
    bitmap = std::move(reduced);
  }
  return bitmap;
}

int filterOf(std::uint32_t name)
{
  switch (name) {
  case qxFourCC("BOX "): return 0;
  case qxFourCC("BCBC"): return 1;
  case qxFourCC("BLNR"): return 2;
  case qxFourCC("BSPL"): return 3;
  case qxFourCC("CTML"): return 4;
  case qxFourCC("LNCZ"): return 5;
  default: return -1;
  }
}

int ditherOf(std::uint32_t name)
{
  switch (name) {
  case qxFourCC("DTFS"): return 0;
  case qxFourCC("BYR4"): return 1;
  case qxFourCC("BYR8"): return 2;
  case qxFourCC("CLR6"): return 3;
  case qxFourCC("CLR8"): return 4;
  case qxFourCC("CL16"): return 5;
  case qxFourCC("BR16"): return 6;
  default: return -1;
  }
}

// Rescale, dither and transparent index of the saving options.
void applySaveOptions(vo::fi::BitmapPtr& bitmap, const std::uint32_t* options)
{
  using namespace vo::fi;
  if (const std::uint32_t* filter = findOption(options, qxFourCC("RSCL"))) {
    const std::uint32_t* w = findOption(options, qxFourCC("WDTH"));
    const std::uint32_t* h = findOption(options, qxFourCC("HGHT"));
    if (w && h && *w && *h && filterOf(*filter) >= 0 && *w <= 0x7FFFFFFF && *h <= 0x7FFFFFFF)
      if (BitmapPtr scaled = rescale(bitmap.get(), int(*w), int(*h), filterOf(*filter)))
        bitmap = std::move(scaled);
  }
  if (const std::uint32_t* method = findOption(options, qxFourCC("DITH")))
    if (ditherOf(*method) >= 0)
      if (BitmapPtr dithered = dither(bitmap.get(), ditherOf(*method)))
        bitmap = std::move(dithered);
  if (const std::uint32_t* index = findOption(options, qxFourCC("TCLR"))) {
    std::uint8_t table[256];
    std::memset(table, 255, sizeof table);
    if (*index < 256)
      table[*index] = 0;
    setTransparencyTable(bitmap.get(), table, 256);
  }
}

// The library's bitmap of `image` with the options applied, or null for
// types the module does not write.
vo::fi::BitmapPtr bitmapToSave(const QxGiRasterImage* image, std::uint32_t type, const std::uint32_t* options,
                               int& format, int& flags)
{
  if (!image || !saveFormat(type, options, format, flags))
    return nullptr;
  vo::fi::BitmapPtr bitmap = buildBitmap(image, type, options);
  if (bitmap)
    applySaveOptions(bitmap, options);
  return bitmap;
}

void writeBmp(QxStreamBuf* stream, const QxGiRasterImage* image)
{
  const std::uint32_t width = image->pixelWidth();
  const std::uint32_t height = image->pixelHeight();
  const std::uint32_t depth = image->colorDepth();
  const std::uint32_t stride = stride32(width, depth);
  const std::uint32_t paletteSize = image->paletteDataSize();
  double x = 0.0;
  double y = 0.0;
  image->defaultResolution(x, y);
  std::vector<std::uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  putU32(header, height * stride + paletteSize + 54);
  putU32(header, 0);
  putU32(header, paletteSize + 54);
  putU32(header, 40);
  putU32(header, width);
  putU32(header, height);
  putU16(header, 1);
  putU16(header, depth);
  putU32(header, 0);
  putU32(header, 0);
  putU32(header, std::uint32_t(std::int32_t(x)));
  putU32(header, std::uint32_t(std::int32_t(y)));
  putU32(header, 0);
  putU32(header, 0);
  header.resize(header.size() + paletteSize);
  if (paletteSize)
    image->paletteData(header.data() + 54);
  stream->putBytes(header.data(), std::uint32_t(header.size()));
  const std::uint8_t* rows = image->scanLinesPointer();
  if (rows && image->scanLineSize() == stride) {
    stream->putBytes(rows, stride * height);
    return;
  }
  // One row at a time; the buffer also fits rows the image pads further.
  std::vector<std::uint8_t> row(std::max(stride, image->scanLineSize()));
  for (std::uint32_t line = 0; line < height; ++line) {
    std::fill(row.begin(), row.end(), 0);
    image->scanLines(row.data(), line, 1);
    stream->putBytes(row.data(), stride);
  }
}

bool isTiffStart(QxStreamBuf* stream, std::uint64_t start)
{
  std::uint8_t bytes[4] = {};
  const bool whole = readSome(stream, bytes, 4);
  stream->seek(std::int64_t(start), SeekFromStart);
  return whole && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == '*' && bytes[3] == 0) ||
                   (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == '*'));
}

} // namespace

// ---------------------------------------------------------------------------
// QxExGiRasterImage

QxExGiRasterImagePtr QxExGiRasterImage::create(QxRxModule* module)
{
  QxExGiRasterImagePtr image = QxRxObjectImpl<QxExGiRasterImage>::createObject();
  image->module_ = module;
  return image;
}

QxRxObjectPtr QxExGiRasterImage::cloneObject() const
{
  QxExGiRasterImagePtr copy = create(nullptr);
  copy->copyContentsFrom(this);
  copy->module_ = nullptr;
  return QxRxObjectPtr(copy.get());
}

void QxExGiRasterImage::copyContentsFrom(const QxRxObject* other)
{
  const auto* image = dynamic_cast<const QxExGiRasterImage*>(other);
  if (!image)
    throw QxError(eNotThatKindOfClass);
  if (image == this)
    return;
  width_ = image->width_;
  height_ = image->height_;
  depth_ = image->depth_;
  xPelsPerUnit_ = image->xPelsPerUnit_;
  yPelsPerUnit_ = image->yPelsPerUnit_;
  units_ = image->units_;
  pixels_ = image->pixels_;
  palette_ = image->palette_;
  source_ = image->source_;
  fileName_ = image->fileName_;
  transparencyMode_ = image->transparencyMode_;
  transparentIndex_ = image->transparentIndex_;
  module_ = image->module_;
}

QxGiRasterImage::Units QxExGiRasterImage::defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const
{
  xPelsPerUnit = xPelsPerUnit_;
  yPelsPerUnit = yPelsPerUnit_;
  return units_;
}

std::uint32_t QxExGiRasterImage::numColors() const { return (paletteDataSize() + 3) / 4; }

std::uint32_t QxExGiRasterImage::color(std::uint32_t colorIndex) const
{
  if (!palette_ || std::uint64_t(colorIndex) * 4 + 4 > palette_->size())
    throw QxError_InvalidIndex();
  const std::uint8_t* entry = palette_->data() + std::size_t(colorIndex) * 4;
  return std::uint32_t(entry[3]) << 24 | std::uint32_t(entry[0]) << 16 | std::uint32_t(entry[1]) << 8 | entry[2];
}

std::uint32_t QxExGiRasterImage::paletteDataSize() const { return palette_ ? std::uint32_t(palette_->size()) : 0; }

void QxExGiRasterImage::paletteData(std::uint8_t* bytes) const
{
  if (palette_ && !palette_->empty())
    std::memcpy(bytes, palette_->data(), palette_->size());
}

void QxExGiRasterImage::scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const
{
  if (!pixels_)
    return;
  const std::uint64_t stride = scanLineSize();
  const std::uint64_t begin = std::uint64_t(firstScanline) * stride;
  if (begin >= pixels_->size())
    return;
  const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(numLines) * stride, pixels_->size() - begin);
  std::memcpy(bytes, pixels_->data() + begin, std::size_t(count));
}

const std::uint8_t* QxExGiRasterImage::scanLinesPointer() const
{
  return pixels_ && !pixels_->empty() ? pixels_->data() : nullptr;
}

QxGiRasterImage::PixelFormatInfo QxExGiRasterImage::pixelFormat() const
{
  if (paletteDataSize() > 0 || depth_ == 32)
    return {16, 8, 8, 8, 0, 8, 24, 8, 32};
  if (depth_ == 24)
    return {16, 8, 8, 8, 0, 8, 0, 0, 24};
  if (depth_ == 16)
    return {10, 5, 5, 5, 0, 5, 0, 0, 16};
  return {};
}

void QxExGiRasterImage::setSize(std::uint32_t width, std::uint32_t height, std::uint16_t depth)
{
  width_ = width;
  height_ = height;
  depth_ = depth;
}

void QxExGiRasterImage::setResolution(double xPelsPerUnit, double yPelsPerUnit, Units units)
{
  xPelsPerUnit_ = xPelsPerUnit;
  yPelsPerUnit_ = yPelsPerUnit;
  units_ = units;
}

QxExGiRasterImage::Bytes& QxExGiRasterImage::pixels()
{
  if (!pixels_)
    pixels_ = std::make_shared<Bytes>();
  return *pixels_;
}

QxExGiRasterImage::Bytes& QxExGiRasterImage::palette()
{
  if (!palette_)
    palette_ = std::make_shared<Bytes>();
  return *palette_;
}

// ---------------------------------------------------------------------------
// QxGiSwappedRBImage

QxGiRasterImagePtr QxGiSwappedRBImage::create(const QxGiRasterImage* image)
{
  return QxRxObjectImpl<QxGiSwappedRBImage, QxGiRasterImage>::createObject(image);
}

std::uint32_t QxGiSwappedRBImage::pixelWidth() const { return image_->pixelWidth(); }
std::uint32_t QxGiSwappedRBImage::pixelHeight() const { return image_->pixelHeight(); }
QxGiRasterImage::Units QxGiSwappedRBImage::defaultResolution(double& x, double& y) const
{
  return image_->defaultResolution(x, y);
}
std::uint32_t QxGiSwappedRBImage::colorDepth() const { return image_->colorDepth(); }
std::uint32_t QxGiSwappedRBImage::numColors() const { return image_->numColors(); }
std::int32_t QxGiSwappedRBImage::transparentColor() const { return image_->transparentColor(); }
std::uint32_t QxGiSwappedRBImage::color(std::uint32_t colorIndex) const { return image_->color(colorIndex); }
std::uint32_t QxGiSwappedRBImage::paletteDataSize() const { return image_->numColors() * 4; }

void QxGiSwappedRBImage::paletteData(std::uint8_t* bytes) const
{
  for (std::uint32_t i = 0, n = image_->numColors(); i < n; ++i) {
    const std::uint32_t value = image_->color(i);
    *bytes++ = std::uint8_t(value >> 16);
    *bytes++ = std::uint8_t(value >> 8);
    *bytes++ = std::uint8_t(value);
    *bytes++ = 0;
  }
}

std::uint32_t QxGiSwappedRBImage::scanLineSize() const { return image_->scanLineSize(); }

void QxGiSwappedRBImage::scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const
{
  image_->scanLines(bytes, firstScanline, numLines);
  const std::uint32_t depth = image_->colorDepth();
  if (depth <= 8)
    return;
  const PixelFormatInfo format = image_->pixelFormat();
  const std::uint32_t red = format.redOffset / 8;
  const std::uint32_t blue = format.blueOffset / 8;
  const std::uint32_t pixelBytes = depth / 8;
  if (red >= pixelBytes || blue >= pixelBytes)
    return;
  const std::uint32_t stride = image_->scanLineSize();
  for (std::uint32_t line = 0; line < numLines; ++line)
    for (std::uint32_t x = 0; x < image_->pixelWidth(); ++x) {
      std::uint8_t* pixel = bytes + std::size_t(line) * stride + std::size_t(x) * pixelBytes;
      std::swap(pixel[red], pixel[blue]);
    }
}

const std::uint8_t* QxGiSwappedRBImage::scanLinesPointer() const
{
  return image_->colorDepth() <= 8 ? image_->scanLinesPointer() : nullptr;
}

QxGiRasterImage::PixelFormatInfo QxGiSwappedRBImage::pixelFormat() const
{
  PixelFormatInfo format = image_->pixelFormat();
  if (format.bitsPerPixel != 24 && format.bitsPerPixel != 32)
    return {};
  std::swap(format.redOffset, format.blueOffset);
  return format;
}

std::uint32_t QxGiSwappedRBImage::scanLinesAlignment() const { return image_->scanLinesAlignment(); }

// ---------------------------------------------------------------------------
// ExRasterModule

void ExRasterModule::initApp()
{
  vo::fi::initialise(false);
  vo::fi::setMessageHandler(vo::RasterMessageHandler);
}

void ExRasterModule::uninitApp()
{
  vo::fi::setMessageHandler(nullptr);
  vo::fi::deinitialise();
}

QxGiRasterImagePtr ExRasterModule::loadRasterImage(QxStreamBuf* stream, const std::uint32_t* options)
{
  if (!stream)
    return nullptr;
  QxExGiRasterImagePtr image = QxExGiRasterImage::create(this);
  const std::uint32_t expected = expectedType(options);
  const std::uint64_t start = stream->tell();
  std::uint8_t magic[2] = {};
  const bool two = readSome(stream, magic, 2);
  if (!two || magic[0] != 'B' || magic[1] != 'M') {
    stream->seek(std::int64_t(start), SeekFromStart);
    const bool tiff = !findOption(options, qxFourCC("NTFR")) && isTiffStart(stream, start);
    const int orientation = tiff ? tiffOrientation(stream, start) : 0;
    StreamIo io(stream, false);
    const int format = vo::fi::formatOfIo(io);
    stream->seek(std::int64_t(start), SeekFromStart);
    if (expected != kNoType && (libraryFormatOf(expected) < 0 || format != libraryFormatOf(expected)))
      return nullptr;
    vo::fi::BitmapPtr bitmap = vo::fi::loadFromIo(format, io);
    if (!bitmap)
      return nullptr;
    if (tiff)
      bitmap = correctOrientation(std::move(bitmap), orientation);
    copyBitmap(bitmap.get(), *image);
    return QxGiRasterImagePtr(image.get());
  }
  if (expected != kNoType && expected != kBmp)
    return nullptr;
  try {
    if (!readBmp(stream, start, *image))
      return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return QxGiRasterImagePtr(image.get());
}

QxGiRasterImagePtr ExRasterModule::loadRasterImage(const QxString& fileName, const std::uint32_t* options)
{
  try {
    const std::string path = vo::OsPath(fileName);
    int format = vo::fi::formatOfFile(path);
    if (format < 0)
      format = vo::fi::formatOfName(path);
    const std::uint32_t expected = expectedType(options);
    if (expected != kNoType && libraryFormatOf(expected) >= 0 && format != libraryFormatOf(expected))
      return nullptr;
    QxGiRasterImagePtr result;
    if (format == 0) {
      QxStreamBufPtr stream = openFile(fileName, 0x80000000u, 3);
      result = stream ? loadRasterImage(stream.get(), options) : nullptr;
    } else if (format > 0) {
      // Read through the kit's stream, so that a damaged file ends in zeros
      // rather than in stale bytes the decoder may loop on.
      QxStreamBufPtr stream = openFile(fileName, 0x80000000u, 3);
      if (!stream)
        return nullptr;
      StreamIo io(stream.get(), false);
      vo::fi::BitmapPtr bitmap = vo::fi::loadFromIo(format, io);
      if (!bitmap)
        return nullptr;
      if (format == libraryFormatOf(kTiff) && !findOption(options, qxFourCC("NTFR")))
        bitmap = correctOrientation(std::move(bitmap), tiffOrientation(stream.get(), 0));
      QxExGiRasterImagePtr image = QxExGiRasterImage::create(this);
      copyBitmap(bitmap.get(), *image);
      result = image.get();
    }
    if (auto* labels = dynamic_cast<QxGiRasterImageParam*>(result.get())) {
      labels->setImageSource(0);
      labels->setSourceFileName(fileName);
    }
    return result;
  } catch (const QxError&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

QxGiRasterImagePtr ExRasterModule::loadRasterImage(const std::uint8_t*, std::uint32_t, const std::uint32_t*)
{
  return nullptr;
}

bool ExRasterModule::saveRasterImage(const QxGiRasterImage* image, const QxString& fileName, std::uint32_t typeCode,
                                     const std::uint32_t* options)
{
  if (!image)
    return false;
  QxGiRasterImagePtr source(image);
  using PixelFormatInfo = QxGiRasterImage::PixelFormatInfo;
  const PixelFormatInfo format = image->pixelFormat();
  const bool redFirst24 = format == PixelFormatInfo{0, 8, 8, 8, 16, 8, 0, 0, 24};
  if (redFirst24 || isRGBA(format))
    source = QxGiSwappedRBImage::create(image);
  if (typeCode == kBmp) {
    QxStreamBufPtr stream = openFile(fileName, 0x40000000u, 2);
    if (!stream)
      return false;
    writeBmp(stream.get(), source.get());
    return true;
  }
  int libraryFormat = -1;
  int flags = 0;
  vo::fi::BitmapPtr bitmap = bitmapToSave(source.get(), typeCode, options, libraryFormat, flags);
  return bitmap && vo::fi::save(libraryFormat, bitmap.get(), vo::OsPath(fileName), flags);
}

bool ExRasterModule::saveRasterImage(const QxGiRasterImage* image, const QxString& fileName,
                                     const std::uint32_t* options)
{
  std::string path = vo::OsPath(fileName);
  std::uint32_t type = kNoType;
  if (path.size() >= 4 && vo::EqualsNoCase(path.substr(path.size() - 4), ".bmp"))
    type = kBmp;
  else
    type = vo::RasterTypeOfLibraryFormat(vo::fi::formatOfName(path));
  return type != kNoType && saveRasterImage(image, fileName, type, options);
}

bool ExRasterModule::saveRasterImage(QxStreamBuf* stream, const QxGiRasterImage* image, std::uint32_t typeCode,
                                     const std::uint32_t* options)
{
  return saveRasterImage(image, typeCode, stream, options);
}

bool ExRasterModule::saveRasterImage(const QxGiRasterImage* image, std::uint32_t typeCode, QxStreamBuf* stream,
                                     const std::uint32_t* options)
{
  if (!stream)
    return false;
  int format = -1;
  int flags = 0;
  vo::fi::BitmapPtr bitmap = bitmapToSave(image, typeCode, options, format, flags);
  if (!bitmap)
    return false;
  StreamIo io(stream, true);
  return vo::fi::saveToIo(format, bitmap.get(), io, flags);
}

bool ExRasterModule::convertImage(QxStreamBuf* source, QxStreamBuf* destination, std::uint32_t typeCode,
                                  const std::uint32_t* sourceOptions, const std::uint32_t* destinationOptions)
{
  int targetFormat = -1;
  int flags = 0;
  if (!source || !destination || !saveFormat(typeCode, destinationOptions, targetFormat, flags))
    return false;
  const std::uint64_t start = source->tell();
  StreamIo input(source, false);
  const int format = vo::fi::formatOfIo(input);
  source->seek(std::int64_t(start), SeekFromStart);
  const std::uint32_t expected = expectedType(sourceOptions);
  if (expected != kNoType && (libraryFormatOf(expected) < 0 || format != libraryFormatOf(expected)))
    return false;
  vo::fi::BitmapPtr bitmap = vo::fi::loadFromIo(format, input);
  if (!bitmap)
    return false;
  StreamIo output(destination, true);
  const bool saved = vo::fi::saveToIo(targetFormat, bitmap.get(), output, flags);
  if (saved)
    destination->seek(0, SeekFromStart);
  return saved;
}

QxArray<std::uint32_t> ExRasterModule::rasterImageTypes() const
{
  QxArray<std::uint32_t> types;
  types.append(kBmp);
  for (int format = 1; format < int(kLibraryTypes.size()); ++format)
    if (vo::fi::formatEnabled(format))
      types.append(kLibraryTypes[std::size_t(format)]);
  return types;
}

QxString ExRasterModule::typeToExtension(std::uint32_t typeCode, QxString* filter) const
{
  if (filter)
    *filter = QxString();
  const int format = libraryFormatOf(typeCode);
  if (format < 0)
    return QxString();
  std::string list = vo::fi::formatExtensions(format);
  vo::ToLowerInPlace(list);
  std::string description = vo::fi::formatDescription(format);
  if (description.empty()) {
    description = list;
    std::transform(description.begin(), description.end(), description.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
  }
  std::string extension;
  std::string filterText;
  if (!list.empty()) {
    extension = "." + list;
    if (!description.empty()) {
      std::string patterns = extension;
      vo::ReplaceAll(patterns, ",", ";*.");
      filterText = description + " (*" + patterns + ")";
    }
  }
  const std::size_t comma = extension.find(',');
  if (comma != std::string::npos && comma > 1)
    extension.resize(comma);
  if (extension.empty()) {
    struct Fixed {
      std::uint32_t type;
      const char* extension;
      const char* filter;
    };
    static constexpr Fixed kFixed[] = {{kTga, ".tga", "Targa (*.tga)"},         {kGif, ".gif", "GIF (*.gif)"},
                                       {kPng, ".png", "PNG (*.png)"},           {kBmp, ".bmp", "Bitmap (*.bmp)"},
                                       {kTiff, ".tif", "TIFF (*.tif;*.tiff)"}, {kJpeg, ".jpg", "JPEG (*.jpg;*.jpeg)"}};
    for (const Fixed& fixed : kFixed)
      if (fixed.type == typeCode) {
        extension = fixed.extension;
        filterText = fixed.filter;
      }
  }
  if (filter)
    *filter = vo::FromUtf8(filterText);
  return vo::FromUtf8(extension);
}

std::uint32_t ExRasterModule::extensionToType(const QxString& extension) const
{
  std::string name = vo::ToUtf8(extension);
  if (name.find('.') == std::string::npos)
    name = "a." + name;
  return vo::RasterTypeOfLibraryFormat(vo::fi::formatOfName(name));
}

std::uint32_t ExRasterModule::imageFormat(QxStreamBuf* stream) const
{
  if (!stream)
    return kNoType;
  const std::uint64_t start = stream->tell();
  std::uint8_t magic[2] = {};
  std::uint32_t type = kNoType;
  if (readSome(stream, magic, 2) && magic[0] == 'B' && magic[1] == 'M') {
    type = kBmp;
  } else {
    stream->seek(std::int64_t(start), SeekFromStart);
    StreamIo io(stream, false);
    type = vo::RasterTypeOfLibraryFormat(vo::fi::formatOfIo(io));
  }
  stream->seek(std::int64_t(start), SeekFromStart);
  return type;
}

std::uint32_t ExRasterModule::imageFormat(const QxString& fileName) const
{
  try {
    QxStreamBufPtr stream = openFile(fileName, 0x80000000u, 3);
    return stream ? imageFormat(stream.get()) : kNoType;
  } catch (const QxError&) {
    return kNoType;
  }
}

namespace vo {

QxRxModule* CreateRasterServicesModule(const QxString& requestedName)
{
  return new QxRxStaticModule<ExRasterModule>(requestedName);
}

void RasterMessageHandler(int format, const char* message)
{
  if (format != -1)
    ShowMessage("Error in Raster File, Format", fi::formatName(format));
  ShowMessage(message ? message : "");
}

std::uint32_t RasterTypeOfLibraryFormat(int format)
{
  return format >= 0 && format < int(kLibraryTypes.size()) ? kLibraryTypes[std::size_t(format)] : kNoType;
}

} // namespace vo
