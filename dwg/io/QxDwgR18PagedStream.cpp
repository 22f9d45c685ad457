#include "dwg/io/QxDwgR18PagedStream.h"

#include "dwg/io/QxDwgR18FileController.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>
#include <cstring>
#include <new>

QX_DEFINE_RX_MEMBERS(QxDwgR18PagedStream, QxStreamBuf)

namespace {

[[noreturn]] void needsRecovery() { throw QxError(eDwgNeedsRecovery); }
[[noreturn]] void endOfFile() { throw QxError(eEndOfFile); }

// No real section has pages anywhere near this large; the bound keeps a
// damaged description from asking for absurd buffers.
constexpr std::uint32_t kMaxPageSize = 0x1000000;
// A section decompresses to at most this many times its file's length
// (plus a page's worth of slack); the format cannot expand further.
constexpr std::uint64_t kMaxExpansion = 256;
constexpr std::uint64_t kPageEntrySize = 16;

} // namespace

QxDwgR18PagedStream::QxDwgR18PagedStream(QxDwgR18FileController* controller) : controller_(controller) {}

QxDwgR18PagedStream::~QxDwgR18PagedStream() = default;

void QxDwgR18PagedStream::detachController(const QxDwgR18FileController* controller)
{
  if (controller_ == controller)
    controller_ = nullptr;
}

QxDwgR18FileController& QxDwgR18PagedStream::controller() const
{
  if (!controller_)
    throw QxError(eNotApplicable);
  return *controller_;
}

QxSmartPtr<QxDwgR18FileSection> QxDwgR18FileSection::create(QxDwgR18FileController* controller)
{
  return QxRxObjectImpl<QxDwgR18FileSection, QxDwgR18FileSection>::createObject(controller);
}

void QxDwgR18PagedStream::buildFromDescription(QxStreamBuf* sectionMap)
{
  dataSize_ = qxReadInt64(sectionMap);
  const std::uint32_t entryCount = static_cast<std::uint32_t>(qxReadInt32(sectionMap));
  const std::int32_t pageSize = qxReadInt32(sectionMap);
  writerValue_ = static_cast<std::uint32_t>(qxReadInt32(sectionMap));
  compression_ = static_cast<std::uint32_t>(qxReadInt32(sectionMap));
  sectionId_ = static_cast<std::uint32_t>(qxReadInt32(sectionMap));
  encryption_ = static_cast<std::uint32_t>(qxReadInt32(sectionMap));
  char name[64];
  sectionMap->getBytes(name, sizeof name);
  name_.assign(name, strnlen(name, sizeof name));

  // Everything here comes from the file: the page size must be usable, the
  // entries must lie in the map, and the data size and the zero pages that
  // fill holes must stay within what the file can stand for.
  const std::uint64_t fileLength =
      controller_ && controller().fileStream() ? controller().fileStream()->length() : 0;
  if (pageSize <= 0 || std::uint32_t(pageSize) > kMaxPageSize || dataSize_ < 0 ||
      std::uint64_t(dataSize_) > kMaxExpansion * fileLength + std::uint64_t(pageSize) ||
      entryCount > (sectionMap->length() - sectionMap->tell()) / kPageEntrySize)
    needsRecovery();
  pageSize_ = static_cast<std::uint32_t>(pageSize);

  pages_.clear();
  std::uint64_t sum = 0;
  std::uint64_t zeroBytes = 0;
  auto addZeroPagesUpTo = [&](std::uint64_t end) {
    while (sum < end) {
      zeroBytes += pageSize_;
      if (zeroBytes > fileLength)
        needsRecovery();
      Page page;
      page.start = static_cast<std::int64_t>(sum);
      page.valid = pageSize_;
      pages_.push_back(std::move(page));
      sum += pageSize_;
    }
  };
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    Page page;
    page.id = qxReadInt32(sectionMap);
    page.dataSize = qxReadInt32(sectionMap);
    const std::int64_t start = qxReadInt64(sectionMap);
    if (start < 0)
      needsRecovery();
    addZeroPagesUpTo(static_cast<std::uint64_t>(start));
    // Pages lie back to back: page i always covers i × page size onwards,
    // whatever start the entry gives.
    page.start = static_cast<std::int64_t>(sum);
    page.valid = pageSize_;
    pages_.push_back(std::move(page));
    sum += pageSize_;
  }
  addZeroPagesUpTo(static_cast<std::uint64_t>(dataSize_));
  if (!pages_.empty() && dataSize_ % pageSize_ != 0)
    pages_.back().valid = static_cast<std::uint32_t>(dataSize_ % pageSize_);
  rewind();
}

void QxDwgR18PagedStream::loadPage(std::size_t index)
{
  Page& page = pages_[index];
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[pageSize_]);
  if (!buffer)
    throw QxError(eOutOfMemory);
  if (page.id == 0) {
    std::memset(buffer.get(), 0, pageSize_);
    page.buffer = std::move(buffer);
    return;
  }
  try {
    page.valid = controller().loadDataPage(page.id, page.dataSize, compression_, encryption_, buffer.get(),
                                           pageSize_);
  } catch (const QxError&) {
    if (controller().isRecovering()) {
      // The page is lost: step back so that a retry starts before it, and
      // give its place in the file back as free space.
      if (current_ > 0 && current_ == index) {
        --current_;
        position_ = 0;
      }
      controller().freePage(page.id);
    }
    throw;
  }
  page.buffer = std::move(buffer);
}

QxDwgR18PagedStream::Page& QxDwgR18PagedStream::readablePage()
{
  while (true) {
    if (current_ >= pages_.size())
      endOfFile();
    Page& page = pages_[current_];
    if (!page.buffer)
      loadPage(current_);
    if (position_ < page.valid)
      return page;
    ++current_;
    position_ = 0;
  }
}

bool QxDwgR18PagedStream::isEof() { return current_ >= pages_.size() || tell() >= std::uint64_t(dataSize_); }

std::uint64_t QxDwgR18PagedStream::tell()
{
  if (current_ >= pages_.size())
    return static_cast<std::uint64_t>(dataSize_);
  return static_cast<std::uint64_t>(pages_[current_].start) + position_;
}

std::uint64_t QxDwgR18PagedStream::length() { return static_cast<std::uint64_t>(dataSize_); }

void QxDwgR18PagedStream::rewind()
{
  current_ = 0;
  position_ = 0;
}

std::uint64_t QxDwgR18PagedStream::seek(std::int64_t offset, QxFilerSeekType origin)
{
  const std::uint64_t size = static_cast<std::uint64_t>(dataSize_);
  const std::uint64_t target = qxSeekTarget(offset, origin, tell(), size);
  if (target == 0) {
    rewind();
  } else if (target == size) {
    const Page& last = pages_.back();
    if (target <= std::uint64_t(last.start) + last.valid) {
      current_ = pages_.size() - 1;
      position_ = static_cast<std::uint32_t>(target - std::uint64_t(last.start));
    } else {
      current_ = pages_.size();
      position_ = 0;
    }
  } else if (target != tell()) {
    current_ = static_cast<std::size_t>(target / pageSize_);
    position_ = static_cast<std::uint32_t>(target - std::uint64_t(pages_[current_].start));
  }
  return target;
}

std::uint8_t QxDwgR18PagedStream::getByte()
{
  if (isEof())
    endOfFile();
  Page& page = readablePage();
  const std::uint8_t byte = page.buffer[position_++];
  if (position_ >= page.valid) {
    ++current_;
    position_ = 0;
  }
  return byte;
}

void QxDwgR18PagedStream::getBytes(void* buffer, std::uint32_t count)
{
  if (count == 0)
    return;
  if (current_ >= pages_.size() || count > std::uint64_t(dataSize_) - std::min(tell(), std::uint64_t(dataSize_)))
    endOfFile();
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    Page& page = readablePage();
    const std::uint32_t n = std::min(count, page.valid - position_);
    std::memcpy(out, page.buffer.get() + position_, n);
    out += n;
    count -= n;
    position_ += n;
    if (position_ >= page.valid) {
      ++current_;
      position_ = 0;
    }
  }
}

std::size_t QxDwgR18PagedStream::readAllRawPages(std::vector<std::vector<std::uint8_t>>& pages)
{
  std::size_t count = 0;
  for (const Page& page : pages_) {
    if (page.id == 0)
      continue;
    pages.emplace_back();
    controller().readRawPage(page.id, pages.back());
    ++count;
  }
  return count;
}

void QxDwgR18PagedStream::setLayout(std::uint32_t pageSize, std::uint32_t compression, std::uint32_t sectionId,
                                    std::uint32_t encryption)
{
  if (pageSize == 0 || pageSize > kMaxPageSize)
    throw QxError(eInvalidInput);
  pageSize_ = pageSize;
  compression_ = compression;
  sectionId_ = sectionId;
  encryption_ = encryption;
}

void QxDwgR18PagedStream::startWriting()
{
  if (pageSize_ == 0)
    throw QxError(eInvalidInput);
  pages_.clear();
  dataSize_ = 0;
  current_ = 0;
  position_ = 0;
  appendPage();
}

void QxDwgR18PagedStream::appendPage()
{
  Page page;
  page.start = pages_.empty() ? 0 : pages_.back().start + pageSize_;
  page.buffer.reset(new (std::nothrow) std::uint8_t[pageSize_]);
  if (!page.buffer)
    throw QxError(eOutOfMemory);
  pages_.push_back(std::move(page));
  current_ = pages_.size() - 1;
  position_ = 0;
}

void QxDwgR18PagedStream::writeCurrentPage()
{
  Page& page = pages_[current_];
  const auto written =
      controller().writeDataPage(page.buffer.get(), pageSize_, compression_, encryption_, sectionId_, page.start);
  page.id = written.id;
  page.dataSize = written.dataSize;
  if (freesWrittenPages_)
    page.buffer.reset();
  current_ = pages_.size();
  position_ = 0;
}

void QxDwgR18PagedStream::putByte(std::uint8_t value) { putBytes(&value, 1); }

void QxDwgR18PagedStream::putBytes(const void* buffer, std::uint32_t count)
{
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (count > 0) {
    if (current_ >= pages_.size())
      appendPage();
    Page& page = pages_[current_];
    const std::uint32_t n = std::min(count, pageSize_ - position_);
    std::memcpy(page.buffer.get() + position_, in, n);
    in += n;
    count -= n;
    position_ += n;
    page.valid = std::max(page.valid, position_);
    dataSize_ = std::max<std::int64_t>(dataSize_, page.start + position_);
    if (position_ == pageSize_)
      writeCurrentPage();
  }
}

void QxDwgR18PagedStream::flush()
{
  if (current_ >= pages_.size() || position_ == 0)
    return;
  Page& page = pages_[current_];
  std::uint8_t* bytes = page.buffer.get();
  bool allZero = true;
  for (std::uint32_t i = 0; i < position_ && allZero; ++i)
    allZero = bytes[i] == 0;
  if (allZero)
    return;
  std::memset(bytes + position_, 0, pageSize_ - position_);
  writeCurrentPage();
}

void QxDwgR18PagedStream::writeDescription(QxStreamBuf* target)
{
  auto put = [&](std::uint64_t value, int count) {
    std::uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
      bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    target->putBytes(bytes, static_cast<std::uint32_t>(count));
  };
  std::uint32_t filePages = 0;
  for (const Page& page : pages_)
    filePages += page.id != 0;
  put(static_cast<std::uint64_t>(dataSize_), 8);
  put(filePages, 4);
  put(pageSize_, 4);
  put(writerValue_, 4);
  put(compression_, 4);
  put(sectionId_, 4);
  put(encryption_, 4);
  char name[64] = {};
  name_.copy(name, sizeof name - 1);
  target->putBytes(name, sizeof name);
  for (const Page& page : pages_) {
    if (page.id == 0)
      continue;
    put(static_cast<std::uint32_t>(page.id), 4);
    put(static_cast<std::uint32_t>(page.dataSize), 4);
    put(static_cast<std::uint64_t>(page.start), 8);
  }
}

void QxDwgR18PagedStream::freeAllPages()
{
  for (Page& page : pages_)
    if (page.id != 0 && controller().freePage(page.id))
      page.id = 0;
}
