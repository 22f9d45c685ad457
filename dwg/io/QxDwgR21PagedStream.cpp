#include "dwg/io/QxDwgR21PagedStream.h"

#include "dwg/io/QxDwgR21FileController.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cstring>

QX_DEFINE_RX_MEMBERS(QxDwgR21PagedStream, QxStreamBuf)

QxDwgR21Page& QxDwgR21PagedStream::page()
{
  return pages[static_cast<std::size_t>(currentPage)];
}

bool QxDwgR21PagedStream::isEof()
{
  return currentPage < 0 || tell() >= size;
}

std::uint64_t QxDwgR21PagedStream::tell()
{
  if (currentPage < 0)
    return size;
  return page().offset + pagePosition;
}

std::uint64_t QxDwgR21PagedStream::length()
{
  return size;
}

void QxDwgR21PagedStream::rewind()
{
  currentPage = pages.empty() ? -1 : 0;
  pagePosition = 0;
}

std::uint64_t QxDwgR21PagedStream::seek(std::int64_t offset, QxFilerSeekType origin)
{
  const std::uint64_t target = qxSeekTarget(offset, origin, tell(), size);
  if (target == 0) {
    rewind();
    return 0;
  }
  if (target == size) {
    if (!pages.empty() && size < pages.back().offset + pages.back().pageSize) {
      currentPage = static_cast<std::int64_t>(pages.size() - 1);
      pagePosition = pages.back().dataSize;
      // A section read from a file may end inside its last page.
      if (pages.back().offset + pagePosition != size)
        pagePosition = size - pages.back().offset;
    } else {
      currentPage = -1;
      pagePosition = 0;
    }
    return target;
  }
  if (currentPage >= 0 && target >= page().offset && target < page().offset + page().dataSize) {
    pagePosition = target - page().offset;
    return target;
  }
  // The last page whose offset is not above the target, searched on the
  // side of the current page where the target lies.
  auto first = pages.begin();
  auto last = pages.end();
  if (currentPage >= 0) {
    if (target < page().offset)
      last = pages.begin() + currentPage;
    else
      first = pages.begin() + currentPage;
  }
  auto it = std::upper_bound(first, last, target,
                             [](std::uint64_t t, const QxDwgR21Page& p) { return t < p.offset; });
  if (it == pages.begin())
    throw QxError(eEndOfFile);
  --it;
  currentPage = it - pages.begin();
  pagePosition = target - it->offset;
  return target;
}

void QxDwgR21PagedStream::ensureLoaded()
{
  QxDwgR21Page& p = page();
  if (p.loaded || p.gap)
    return;
  if (!controller)
    throw QxError(eNotApplicable);
  controller->loadPage(*this);
}

std::uint8_t QxDwgR21PagedStream::getByte()
{
  std::uint8_t b = 0;
  getBytes(&b, 1);
  return b;
}

void QxDwgR21PagedStream::getBytes(void* buffer, std::uint32_t count)
{
  if (!count)
    return;
  if (currentPage < 0 || count > size || tell() > size - count)
    throw QxError(eEndOfFile);
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count) {
    if (currentPage < 0 || static_cast<std::size_t>(currentPage) >= pages.size())
      throw QxError(eEndOfFile);
    QxDwgR21Page& p = page();
    if (pagePosition < p.dataSize) {
      ensureLoaded();
      const std::uint64_t take = std::min<std::uint64_t>(count, p.dataSize - pagePosition);
      if (p.gap)
        std::memset(out, 0, take);
      else
        std::memcpy(out, p.bytes.data() + pagePosition, take);
      out += take;
      count -= static_cast<std::uint32_t>(take);
      pagePosition += take;
    }
    if (pagePosition >= p.dataSize) {
      if (static_cast<std::size_t>(currentPage) + 1 >= pages.size()) {
        if (count)
          throw QxError(eEndOfFile);
        // Stays at the end of the last page.
        break;
      }
      ++currentPage;
      pagePosition = 0;
    }
  }
}

void QxDwgR21PagedStream::resetForWriting()
{
  size = 0;
  pages.clear();
  pages.emplace_back();
  pages.back().pageSize = pageSize;
  pages.back().loaded = true;
  currentPage = 0;
  pagePosition = 0;
}

void QxDwgR21PagedStream::startNextPage()
{
  QxDwgR21Page next;
  next.pageSize = pageSize;
  next.loaded = true;
  if (!pages.empty())
    next.offset = pages.back().offset + pages.back().dataSize;
  pages.push_back(std::move(next));
  currentPage = static_cast<std::int64_t>(pages.size() - 1);
  pagePosition = 0;
}

void QxDwgR21PagedStream::writeCurrentPage()
{
  if (!controller)
    throw QxError(eNotApplicable);
  controller->writeDataPage(*this, page());
}

void QxDwgR21PagedStream::putByte(std::uint8_t value)
{
  putBytes(&value, 1);
}

void QxDwgR21PagedStream::putBytes(const void* buffer, std::uint32_t count)
{
  if (!pageSize)
    throw QxError(eInvalidInput);
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (count) {
    if (currentPage < 0)
      startNextPage();
    QxDwgR21Page& p = page();
    // Pages already written out keep no bytes to overwrite.
    if (p.pageId || p.gap)
      throw QxError(eNotApplicable);
    if (p.bytes.size() < p.pageSize)
      p.bytes.resize(p.pageSize);
    const std::uint64_t take = std::min<std::uint64_t>(count, p.pageSize - pagePosition);
    std::memcpy(p.bytes.data() + pagePosition, in, take);
    in += take;
    count -= static_cast<std::uint32_t>(take);
    pagePosition += take;
    p.dataSize = std::max(p.dataSize, pagePosition);
    size = std::max(size, p.offset + pagePosition);
    if (p.dataSize == p.pageSize) {
      writeCurrentPage();
      if (count)
        startNextPage();
      else
        currentPage = -1;
    }
  }
}

void QxDwgR21PagedStream::truncate()
{
  if (currentPage < 0)
    return;
  QxDwgR21Page& p = page();
  if (p.dataSize && !p.pageId)
    writeCurrentPage();
  else if (!p.dataSize && static_cast<std::size_t>(currentPage) + 1 == pages.size())
    pages.pop_back();
  currentPage = -1;
}
