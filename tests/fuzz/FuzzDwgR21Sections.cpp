// Fuzz target: a 2007-format drawing's header block, page map, section map
// and every page of every section. Damaged input must end in a QxError.
#include "dwg/io/QxDwgR21FileController.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/fuzz/VoFuzzSections.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::uint8_t> bytes(data, data + size);
  QxDwgR21FileController controller;
  controller.setFileStream(QxFlatMemStream::create(bytes.data(), bytes.size()).get());
  const bool ac701a = size >= 6 && std::memcmp(data, "AC701a", 6) == 0;
  controller.setFileVersion(ac701a ? 26 : 27, size > 11 ? data[11] : 0);
  try {
    controller.readFileHeader();
    controller.random().seed(controller.fileHeader().randomSeed);
    controller.readPageMap();
    controller.readSectionMap();
    std::vector<std::uint8_t> buffer(4096);
    for (const QxDwgR21FileSectionPtr& section : controller.sections())
      voFuzzReadSection(section.get(), buffer);
  } catch (const QxError&) {
  }
  return 0;
}
