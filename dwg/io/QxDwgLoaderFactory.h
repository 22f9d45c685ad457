// Chooses and makes the controller that reads a drawing stream, from the
// first bytes of the stream.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

#include <cstddef>

class QxDbFilerController;
class QxStreamBuf;

enum class QxDrawingStreamKind { Dwg, BinaryDxf, AsciiDxf };

// What the first bytes of a drawing stream say it is: "AC" starts a DWG
// file, "AutoCAD Binary DXF" (any case) a binary DXF file, anything else
// is taken for ASCII DXF.
QxDrawingStreamKind qxDrawingStreamKind(const char* bytes, std::size_t size);

// The run-time class name of the loader of a DWG version code; null for
// none.
const char16_t* qxDwgLoaderClassName(int version, bool recovering);

// Reads the first 24 bytes of `stream` and goes back to its start. A
// stream beginning with "AC" is a DWG file: its version string gives the
// version code (42 "Invalid file version" for an unknown one) and the
// loader class; anything else is DXF, binary when it begins with "AutoCAD
// Binary DXF" (any case). The loader gets the version code and the stream.
// 58 "Unknown file type" when no loader of that kind is registered.
QxSmartPtr<QxDbFilerController> qxDwgLoaderFactory(QxStreamBuf* stream, bool recovering);
