// Fuzz target: a paged drawing's (AC1018 and later) header block, page
// map, section map and every page of every section. Damaged input must end
// in a QxError.
#include "dwg/io/QxDwgR18FileController.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/fuzz/VoFuzzSections.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::uint8_t> bytes(data, data + size);
  QxDwgR18FileController controller;
  controller.setFileStream(QxFlatMemStream::create(bytes.data(), bytes.size()).get());
  // Both roads: lost pages become gaps in recovery.
  controller.setRecovering(size % 2 == 1);
  try {
    controller.readHeaderBlock();
    controller.readPageMap();
    controller.readSectionMap();
    std::vector<std::uint8_t> buffer(4096);
    for (const auto& [name, section] : controller.fileInfo().sections())
      voFuzzReadSection(section.get(), buffer);
  } catch (const QxError&) {
  }
  return 0;
}
