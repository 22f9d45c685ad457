#include "dwg/core/QxDbSectionPageMap.h"

#include "runtime/io/QxStreamBuf.h"

namespace IncSaveNamespace {

namespace {

void writeInt32(QxStreamBuf* stream, std::int32_t value)
{
  const auto bits = std::uint32_t(value);
  const std::uint8_t bytes[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                 std::uint8_t(bits >> 24)};
  stream->putBytes(bytes, 4);
}

std::int32_t pageNumberOf(const GapsTree::Node* node) { return node ? (*node->position)->pageNumber : 0; }

} // namespace

PagesMapEntry::~PagesMapEntry() = default;

void PagesMapEntry::write(QxStreamBuf* stream) const
{
  writeInt32(stream, pageNumber);
  writeInt32(stream, size);
}

GapsMapEntry::GapsMapEntry(std::int32_t gapIndex, std::int32_t size, std::int64_t offset)
    : PagesMapEntry(-(gapIndex + 1), size, offset)
{
}

void GapsMapEntry::write(QxStreamBuf* stream) const
{
  writeInt32(stream, pageNumber);
  writeInt32(stream, size);
  writeInt32(stream, node ? pageNumberOf(node->parent) : 0);
  writeInt32(stream, node ? pageNumberOf(node->left) : 0);
  writeInt32(stream, node ? pageNumberOf(node->right) : 0);
  writeInt32(stream, 0);
}

} // namespace IncSaveNamespace
