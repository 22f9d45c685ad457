// The image library behind the raster services, seen through standard
// types only. Format numbers, flags, filters, dither and quantizer numbers
// are the library's own; callers pass them through unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vo::fi {

// A library bitmap.
struct Bitmap;
struct BitmapDeleter {
  void operator()(Bitmap* bitmap) const;
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

// Byte source or sink the library reads from or writes to.
class Io {
public:
  virtual ~Io() = default;
  // Whole items read or written.
  virtual unsigned read(void* buffer, unsigned itemSize, unsigned count) = 0;
  virtual unsigned write(const void* buffer, unsigned itemSize, unsigned count) = 0;
  // origin 0 start, 1 current, 2 end; 0 on success.
  virtual int seek(long offset, int origin) = 0;
  virtual long tell() = 0;
};

// Start and stop of the library (counted by the library).
void initialise(bool localPluginsOnly);
void deinitialise();
// Receives the library's messages: format number (-1 for none) and text.
using MessageHandler = void (*)(int format, const char* message);
void setMessageHandler(MessageHandler handler);

// Format numbers; -1 when unknown.
int formatOfFile(const std::string& path);
int formatOfName(const std::string& fileName);
int formatOfIo(Io& io);
int formatCount();
bool formatEnabled(int format);
bool formatReadable(int format);
// Comma-separated extensions, the description and the short name of a
// format ("" for unknown formats).
std::string formatExtensions(int format);
std::string formatDescription(int format);
std::string formatName(int format);

// Null on failure.
BitmapPtr load(int format, const std::string& path, int flags = 0);
BitmapPtr loadFromIo(int format, Io& io, int flags = 0);
bool save(int format, Bitmap* bitmap, const std::string& path, int flags);
bool saveToIo(int format, Bitmap* bitmap, Io& io, int flags);

BitmapPtr allocate(int width, int height, int bitsPerPixel);
unsigned width(const Bitmap* bitmap);
unsigned height(const Bitmap* bitmap);
unsigned bitsPerPixel(const Bitmap* bitmap);
// Bytes from one row to the next.
unsigned pitch(const Bitmap* bitmap);
// Row y, counted from the bottom as the library stores them.
std::uint8_t* scanLine(Bitmap* bitmap, int y);
// Palette entries (blue, green, red, reserved), or null without one.
std::uint8_t* palette(Bitmap* bitmap);
unsigned colorsUsed(const Bitmap* bitmap);
unsigned dotsPerMetreX(const Bitmap* bitmap);
unsigned dotsPerMetreY(const Bitmap* bitmap);
void setDotsPerMetre(Bitmap* bitmap, unsigned x, unsigned y);
// Alpha value per palette index; `count` entries.
const std::uint8_t* transparencyTable(const Bitmap* bitmap, unsigned& count);
void setTransparencyTable(Bitmap* bitmap, const std::uint8_t* table, int count);
void setTransparentIndex(Bitmap* bitmap, int index);

// New bitmaps; null on failure.
BitmapPtr rescale(Bitmap* bitmap, int width, int height, int filter);
BitmapPtr dither(Bitmap* bitmap, int algorithm);
BitmapPtr convertTo8Bits(Bitmap* bitmap);
BitmapPtr convertTo24Bits(Bitmap* bitmap);
BitmapPtr quantize(Bitmap* bitmap, int quantizer);
BitmapPtr rotate(Bitmap* bitmap, double degrees);
bool flipHorizontal(Bitmap* bitmap);
bool flipVertical(Bitmap* bitmap);
// The orientation tag of the main EXIF metadata, or 0 without one.
int exifOrientation(Bitmap* bitmap);

} // namespace vo::fi
