// Fuzz target: a proxy graphics stream played into a recorder, and the
// recorded stream played again into a draw that keeps nothing. Damaged
// records must be passed over without reading outside the input.
#include "dwg/io/QxGrDataDrawer.h"
#include "dwg/io/QxGrDataSaver.h"
#include "runtime/gi/QxGiContextDummy.h"
#include "tests/fuzz/VoFuzzKit.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  voFuzzStartKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The input is copied so that reads past it are caught exactly.
  const std::vector<std::uint8_t> bytes(data, data + size);
  // The first byte picks the form of the recording.
  const std::int32_t version = size && (data[0] & 1) ? 21 : 33;
  std::unique_ptr<QxGrDataSaver> saver = qxNewGrDataSaver(version);
  saver->beginStream(nullptr, version);
  GrDataDrawer(bytes.data(), bytes.size(), nullptr).play(&saver->worldDraw());
  const std::vector<std::uint8_t> recorded = saver->finishStream();
  QxStaticRxObject<QxGiWorldDraw_Dummy> dummy;
  GrDataDrawer(recorded.data(), recorded.size(), nullptr).play(&dummy);
  return 0;
}
