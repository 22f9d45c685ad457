// The raster services' calls into FreeImage.
#include "driver/lib/VoFreeImage.h"

#include <FreeImage.h>

namespace vo::fi {

namespace {

FIBITMAP* native(Bitmap* bitmap) { return reinterpret_cast<FIBITMAP*>(bitmap); }
FIBITMAP* native(const Bitmap* bitmap) { return reinterpret_cast<FIBITMAP*>(const_cast<Bitmap*>(bitmap)); }
BitmapPtr wrap(FIBITMAP* bitmap) { return BitmapPtr(reinterpret_cast<Bitmap*>(bitmap)); }
FREE_IMAGE_FORMAT fif(int format) { return static_cast<FREE_IMAGE_FORMAT>(format); }

unsigned DLL_CALLCONV ioRead(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
  return static_cast<Io*>(handle)->read(buffer, size, count);
}
unsigned DLL_CALLCONV ioWrite(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
  return static_cast<Io*>(handle)->write(buffer, size, count);
}
int DLL_CALLCONV ioSeek(fi_handle handle, long offset, int origin)
{
  return static_cast<Io*>(handle)->seek(offset, origin);
}
long DLL_CALLCONV ioTell(fi_handle handle) { return static_cast<Io*>(handle)->tell(); }

FreeImageIO ioFunctions() { return FreeImageIO{ioRead, ioWrite, ioSeek, ioTell}; }

MessageHandler g_handler = nullptr;

void DLL_CALLCONV forwardMessage(FREE_IMAGE_FORMAT format, const char* message)
{
  if (g_handler)
    g_handler(format, message ? message : "");
}

bool validFormat(int format) { return format >= 0 && format < FreeImage_GetFIFCount(); }

} // namespace

void BitmapDeleter::operator()(Bitmap* bitmap) const { FreeImage_Unload(native(bitmap)); }

void initialise(bool localPluginsOnly) { FreeImage_Initialise(localPluginsOnly ? TRUE : FALSE); }
void deinitialise() { FreeImage_DeInitialise(); }

void setMessageHandler(MessageHandler handler)
{
  g_handler = handler;
  FreeImage_SetOutputMessage(handler ? forwardMessage : nullptr);
}

int formatOfFile(const std::string& path) { return FreeImage_GetFileType(path.c_str(), 0); }
int formatOfName(const std::string& fileName) { return FreeImage_GetFIFFromFilename(fileName.c_str()); }
int formatOfIo(Io& io)
{
  FreeImageIO functions = ioFunctions();
  return FreeImage_GetFileTypeFromHandle(&functions, &io, 0);
}
int formatCount() { return FreeImage_GetFIFCount(); }
bool formatEnabled(int format) { return validFormat(format) && FreeImage_IsPluginEnabled(fif(format)) == TRUE; }
bool formatReadable(int format) { return validFormat(format) && FreeImage_FIFSupportsReading(fif(format)); }

std::string formatExtensions(int format)
{
  const char* text = validFormat(format) ? FreeImage_GetFIFExtensionList(fif(format)) : nullptr;
  return text ? text : "";
}
std::string formatDescription(int format)
{
  const char* text = validFormat(format) ? FreeImage_GetFIFDescription(fif(format)) : nullptr;
  return text ? text : "";
}
std::string formatName(int format)
{
  const char* text = validFormat(format) ? FreeImage_GetFormatFromFIF(fif(format)) : nullptr;
  return text ? text : "";
}

BitmapPtr load(int format, const std::string& path, int flags)
{
  if (!formatReadable(format))
    return nullptr;
  return wrap(FreeImage_Load(fif(format), path.c_str(), flags));
}
BitmapPtr loadFromIo(int format, Io& io, int flags)
{
  if (!formatReadable(format))
    return nullptr;
  FreeImageIO functions = ioFunctions();
  return wrap(FreeImage_LoadFromHandle(fif(format), &functions, &io, flags));
}
bool save(int format, Bitmap* bitmap, const std::string& path, int flags)
{
  return validFormat(format) && bitmap && FreeImage_Save(fif(format), native(bitmap), path.c_str(), flags);
}
bool saveToIo(int format, Bitmap* bitmap, Io& io, int flags)
{
  FreeImageIO functions = ioFunctions();
  return validFormat(format) && bitmap && FreeImage_SaveToHandle(fif(format), native(bitmap), &functions, &io, flags);
}

BitmapPtr allocate(int width, int height, int bitsPerPixel)
{
  return wrap(FreeImage_Allocate(width, height, bitsPerPixel));
}
unsigned width(const Bitmap* bitmap) { return FreeImage_GetWidth(native(bitmap)); }
unsigned height(const Bitmap* bitmap) { return FreeImage_GetHeight(native(bitmap)); }
unsigned bitsPerPixel(const Bitmap* bitmap) { return FreeImage_GetBPP(native(bitmap)); }
unsigned pitch(const Bitmap* bitmap) { return FreeImage_GetPitch(native(bitmap)); }
std::uint8_t* scanLine(Bitmap* bitmap, int y) { return FreeImage_GetScanLine(native(bitmap), y); }
std::uint8_t* palette(Bitmap* bitmap) { return reinterpret_cast<std::uint8_t*>(FreeImage_GetPalette(native(bitmap))); }
unsigned colorsUsed(const Bitmap* bitmap) { return FreeImage_GetColorsUsed(native(bitmap)); }
unsigned dotsPerMetreX(const Bitmap* bitmap) { return FreeImage_GetDotsPerMeterX(native(bitmap)); }
unsigned dotsPerMetreY(const Bitmap* bitmap) { return FreeImage_GetDotsPerMeterY(native(bitmap)); }
void setDotsPerMetre(Bitmap* bitmap, unsigned x, unsigned y)
{
  FreeImage_SetDotsPerMeterX(native(bitmap), x);
  FreeImage_SetDotsPerMeterY(native(bitmap), y);
}
const std::uint8_t* transparencyTable(const Bitmap* bitmap, unsigned& count)
{
  count = FreeImage_GetTransparencyCount(native(bitmap));
  return FreeImage_GetTransparencyTable(native(bitmap));
}
void setTransparencyTable(Bitmap* bitmap, const std::uint8_t* table, int count)
{
  FreeImage_SetTransparencyTable(native(bitmap), const_cast<BYTE*>(table), count);
}
void setTransparentIndex(Bitmap* bitmap, int index) { FreeImage_SetTransparentIndex(native(bitmap), index); }

BitmapPtr rescale(Bitmap* bitmap, int width, int height, int filter)
{
  return wrap(FreeImage_Rescale(native(bitmap), width, height, static_cast<FREE_IMAGE_FILTER>(filter)));
}
BitmapPtr dither(Bitmap* bitmap, int algorithm)
{
  return wrap(FreeImage_Dither(native(bitmap), static_cast<FREE_IMAGE_DITHER>(algorithm)));
}
BitmapPtr convertTo8Bits(Bitmap* bitmap) { return wrap(FreeImage_ConvertTo8Bits(native(bitmap))); }
BitmapPtr convertTo24Bits(Bitmap* bitmap) { return wrap(FreeImage_ConvertTo24Bits(native(bitmap))); }
BitmapPtr quantize(Bitmap* bitmap, int quantizer)
{
  return wrap(FreeImage_ColorQuantize(native(bitmap), static_cast<FREE_IMAGE_QUANTIZE>(quantizer)));
}
BitmapPtr rotate(Bitmap* bitmap, double degrees) { return wrap(FreeImage_Rotate(native(bitmap), degrees)); }
bool flipHorizontal(Bitmap* bitmap) { return FreeImage_FlipHorizontal(native(bitmap)) == TRUE; }
bool flipVertical(Bitmap* bitmap) { return FreeImage_FlipVertical(native(bitmap)) == TRUE; }

int exifOrientation(Bitmap* bitmap)
{
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, native(bitmap), "Orientation", &tag) || !tag)
    return 0;
  const void* value = FreeImage_GetTagValue(tag);
  if (!value || FreeImage_GetTagType(tag) != FIDT_SHORT)
    return 0;
  return *static_cast<const WORD*>(value);
}

} // namespace vo::fi
