#include "dwg/io/QxDwgR21FileHeader.h"

#include "dwg/io/QxDwgR21Checksums.h"

namespace {

using qxr21::getWord;
using qxr21::putWord;

constexpr int kUnnamed701a[7] = {3, 4, 5, 6, 17, 18, 28};

// Visits each field with its byte offset in the chosen form; fields the
// form lacks are skipped.
template <class Visit>
void forEachField(QxDwgR21FileHeader& h, bool ac701a, Visit&& visit)
{
  int index = 0;
#define QX_R21_FIELD(name, ac701aPlace, initial)                                                     \
  if (!ac701a)                                                                                       \
    visit(h.name, std::size_t(8 * index));                                                           \
  else if (ac701aPlace)                                                                              \
    visit(h.name, std::size_t(8 * (ac701aPlace - 1)));                                               \
  ++index;
#include "dwg/io/QxDwgR21FileHeaderFields.def"
#undef QX_R21_FIELD
  (void)index;
  if (ac701a)
    for (int i = 0; i < 7; ++i)
      visit(h.unnamed701a[i], std::size_t(8 * (kUnnamed701a[i] - 1)));
}

} // namespace

void QxDwgR21FileHeader::parse(const std::uint8_t* bytes, bool ac701a)
{
  forEachField(*this, ac701a, [bytes](std::uint64_t& field, std::size_t at) { field = getWord(bytes + at); });
}

void QxDwgR21FileHeader::serialize(std::uint8_t* bytes, bool ac701a) const
{
  forEachField(const_cast<QxDwgR21FileHeader&>(*this), ac701a,
               [bytes](std::uint64_t& field, std::size_t at) { putWord(bytes + at, field); });
}
