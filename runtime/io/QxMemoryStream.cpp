#include "runtime/io/QxMemoryStreamImpl.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

QX_DEFINE_RX_CORE_MEMBERS(QxMemoryStream, QxStreamBuf)

QxSmartPtr<QxMemoryStream> QxMemoryStream::create(std::uint32_t pageSize)
{
  QxSmartPtr<QxMemoryStream> stream = QxRxObjectImpl<QxMemoryStreamImpl, QxMemoryStream>::createObject();
  stream->setPageDataSize(pageSize);
  return stream;
}

// One raw allocation: the links, the stream offset of the first byte,
// then the page's bytes.
struct QxMemoryStreamImpl::Page {
  Page* next;
  Page* prev;
  std::uint64_t offset;
  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
};

QxMemoryStreamImpl::~QxMemoryStreamImpl()
{
  for (Page* p = first_; p;) {
    Page* next = p->next;
    std::free(p);
    p = next;
  }
}

void QxMemoryStreamImpl::appendPage()
{
  void* raw = std::malloc(sizeof(Page) + pageSize_);
  if (!raw)
    throw QxError(eOutOfMemory);
  Page* page = static_cast<Page*>(raw);
  page->next = nullptr;
  page->prev = last_;
  page->offset = last_ ? last_->offset + pageSize_ : 0;
  if (last_)
    last_->next = page;
  else
    first_ = page;
  last_ = page;
  ++pageCount_;
}

// The position may sit just behind the current page's last byte; when a
// page follows, that position belongs to it.
void QxMemoryStreamImpl::stepPastFullPage()
{
  if (current_ && position_ - current_->offset == pageSize_ && current_->next)
    current_ = current_->next;
}

QxMemoryStreamImpl::Page* QxMemoryStreamImpl::pageHolding(std::uint64_t offset) const
{
  if (!first_)
    return nullptr;
  // Pages start at multiples of the page size; an offset one past the last
  // page (the end of a full chain) belongs to the last page.
  const std::uint64_t wanted = std::min(offset / pageSize_, pageCount_ - 1);
  auto indexOf = [this](const Page* p) { return p->offset / pageSize_; };
  auto distance = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };

  Page* from = first_;
  std::uint64_t fromIndex = 0;
  if (distance(pageCount_ - 1, wanted) < distance(fromIndex, wanted)) {
    from = last_;
    fromIndex = pageCount_ - 1;
  }
  if (current_ && distance(indexOf(current_), wanted) < distance(fromIndex, wanted)) {
    from = current_;
    fromIndex = indexOf(current_);
  }
  while (fromIndex < wanted) {
    from = from->next;
    ++fromIndex;
  }
  while (fromIndex > wanted) {
    from = from->prev;
    --fromIndex;
  }
  return from;
}

QxString QxMemoryStreamImpl::fileName()
{
  QxString name(u"MemoryStream_");
  name += qxNewGuidTextPlain();
  name += u".TMP";
  return name;
}

bool QxMemoryStreamImpl::isEof()
{
  return position_ >= end_;
}

std::uint64_t QxMemoryStreamImpl::tell()
{
  return position_;
}

std::uint64_t QxMemoryStreamImpl::length()
{
  return end_;
}

void QxMemoryStreamImpl::truncate()
{
  if (!current_) {
    // No page holds the position: either there are none yet, or only
    // reserved ones (the position is then 0).
    current_ = first_;
  }
  if (current_) {
    for (Page* p = current_->next; p;) {
      Page* next = p->next;
      std::free(p);
      --pageCount_;
      p = next;
    }
    current_->next = nullptr;
    last_ = current_;
  }
  end_ = position_;
}

void QxMemoryStreamImpl::rewind()
{
  current_ = first_;
  position_ = 0;
}

std::uint64_t QxMemoryStreamImpl::seek(std::int64_t offset, QxFilerSeekType origin)
{
  if (origin == SeekFromStart && offset == 0) {
    rewind();
    return 0;
  }
  const std::uint64_t target = qxSeekTarget(offset, origin, position_, end_);
  if (target == position_)
    return position_;
  current_ = pageHolding(target);
  position_ = target;
  stepPastFullPage();
  return position_;
}

std::uint8_t QxMemoryStreamImpl::getByte()
{
  if (position_ >= end_)
    throw QxError(eEndOfFile);
  stepPastFullPage();
  const std::uint8_t value = current_->data()[position_ - current_->offset];
  ++position_;
  stepPastFullPage();
  return value;
}

void QxMemoryStreamImpl::getBytes(void* buffer, std::uint32_t count)
{
  if (count == 0)
    return;
  if (position_ >= end_ || count > end_ - position_)
    throw QxError(eEndOfFile);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint64_t left = count;
  while (left > 0) {
    stepPastFullPage();
    const std::uint64_t inPage = position_ - current_->offset;
    const std::uint64_t n = std::min<std::uint64_t>(left, pageSize_ - inPage);
    std::memcpy(out, current_->data() + inPage, n);
    out += n;
    position_ += n;
    left -= n;
  }
  stepPastFullPage();
}

void QxMemoryStreamImpl::putByte(std::uint8_t value)
{
  putBytes(&value, 1);
}

void QxMemoryStreamImpl::putBytes(const void* buffer, std::uint32_t count)
{
  if (count == 0)
    return;
  // Every page the range needs is made first, so a failed allocation
  // leaves position, length and contents as they were.
  const std::uint64_t stop = position_ + count;
  while (pageCount_ * pageSize_ < stop)
    appendPage();
  if (!current_)
    current_ = first_;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::uint64_t left = count;
  while (left > 0) {
    stepPastFullPage();
    const std::uint64_t inPage = position_ - current_->offset;
    const std::uint64_t n = std::min<std::uint64_t>(left, pageSize_ - inPage);
    std::memcpy(current_->data() + inPage, in, n);
    in += n;
    position_ += n;
    left -= n;
  }
  end_ = std::max(end_, position_);
  stepPastFullPage();
}

std::uint32_t QxMemoryStreamImpl::pageDataSize() const
{
  return pageSize_;
}

void QxMemoryStreamImpl::setPageDataSize(std::uint32_t pageSize)
{
  if (pageSize == 0)
    throw QxError(eInvalidInput);
  // Pages already made have the old size; addressing them with another
  // one would read and write outside them.
  if (first_ && pageSize != pageSize_)
    throw QxError(eNotApplicable);
  pageSize_ = pageSize;
}

void QxMemoryStreamImpl::reserve(std::uint64_t bytes)
{
  while (pageCount_ * pageSize_ < bytes)
    appendPage();
}
