// The handles a release 12 DXF file gives its objects, gathered before the
// file is read so that objects the file leaves without handles can take
// the free ones below the file's handle seed instead of new ones above it.
#pragma once

#include <cstdint>
#include <vector>

class QxDbCommonDxfFilerImpl;

// Every handle that the loader's handle search would find (code 5 or 105
// up to the end of an object's first subclass data) from the filer's
// position to the end of the file, the HEADER section left out. The filer
// is put back where it was; a file that ends early gives what was found.
std::vector<std::uint64_t> qxDxfScanObjectHandles(QxDbCommonDxfFilerImpl* filer);
