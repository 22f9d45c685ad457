#include "runtime/gi/QxGiFill.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiTraits.h"

#include <cstring>
#include <utility>
#include <vector>

QX_DEFINE_RX_CORE_MEMBERS(QxGiFill, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiHatchPattern, QxGiFill)
QX_DEFINE_RX_CORE_MEMBERS(QxGiFillHatch, QxGiHatchPattern)

namespace {

constexpr double kTolerance = 1e-10;

bool equalReal(double a, double b)
{
  const double d = a - b;
  return !(d > kTolerance) && !(d < -kTolerance);
}

bool equalPoint(const QxHatchPoint2d& a, const QxHatchPoint2d& b) { return equalReal(a.x, b.x) && equalReal(a.y, b.y); }

bool equalLines(const QxHatchPattern& a, const QxHatchPattern& b)
{
  for (std::uint32_t i = 0; i < a.length(); ++i) {
    const QxHatchPatternLine& la = a.getAt(i);
    const QxHatchPatternLine& lb = b.getAt(i);
    if (!equalReal(la.angle, lb.angle) || !equalPoint(la.basePoint, lb.basePoint) ||
        !equalPoint(la.offset, lb.offset) || la.dashes.length() != lb.dashes.length())
      return false;
    for (std::uint32_t k = 0; k < la.dashes.length(); ++k)
      if (!equalReal(la.dashes.getAt(k), lb.dashes.getAt(k)))
        return false;
  }
  return true;
}

// Appends little-endian values to a byte array.
class ByteWriter {
public:
  explicit ByteWriter(QxBinaryData& bytes) : bytes_(bytes) {}

  void u8(std::uint8_t v) { bytes_.append(v); }
  void u32(std::uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v)
  {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
      u8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }

private:
  QxBinaryData& bytes_;
};

// Reads little-endian values; running past the end throws code 46.
class ByteReader {
public:
  ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  std::size_t used() const { return used_; }
  std::size_t left() const { return size_ - used_; }

  void need(std::size_t count) const
  {
    if (count > left())
      throw QxError(eEndOfFile);
  }
  std::uint8_t u8()
  {
    need(1);
    return bytes_[used_++];
  }
  std::uint32_t u32()
  {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t(bytes_[used_++]) << (8 * i);
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64()
  {
    need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits |= std::uint64_t(bytes_[used_++]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t used_ = 0;
};

constexpr std::uint8_t kFillVersion = 0;
constexpr std::uint8_t kPatternVersion = 4;
// Bytes of one pattern line without its dashes.
constexpr std::size_t kLineBytes = 5 * 8 + 4;

} // namespace

// ---------------------------------------------------------------------------
// QxGiFill

QxGiFill::QxGiFill() = default;
QxGiFill::~QxGiFill() = default;

QxRxObjectPtr QxGiFill::pseudoConstructor() { return QxRxObjectImpl<QxGiFill>::createObject(); }

void QxGiFill::copyContentsFrom(const QxRxObject* other)
{
  deviation_ = qxGiCastOrNotApplicable<QxGiFill>(other)->deviation_;
}

bool QxGiFill::isEqual(const QxGiFill* other) const
{
  return other && other->classDescriptor() == classDescriptor() && equalReal(deviation_, other->deviation_);
}

void QxGiFill::writeBytes(QxBinaryData& bytes) const
{
  ByteWriter out(bytes);
  out.u8(kFillVersion);
  out.f64(deviation_);
}

std::size_t QxGiFill::readBytes(const std::uint8_t* bytes, std::size_t size)
{
  ByteReader in(bytes, size);
  if (in.u8() != kFillVersion)
    throw QxError(eInvalidInput);
  deviation_ = in.f64();
  return in.used();
}

// ---------------------------------------------------------------------------
// QxGiHatchPattern

QxGiHatchPattern::QxGiHatchPattern() = default;

QxGiHatchPattern::~QxGiHatchPattern()
{
  // A long chain is released link by link instead of through nested
  // destructors: a pattern destroyed while the outermost one is releasing
  // hands its next pattern back to that loop.
  thread_local QxSmartPtr<QxGiHatchPattern>* handBack = nullptr;
  if (handBack) {
    *handBack = std::move(next_);
    return;
  }
  QxSmartPtr<QxGiHatchPattern> next = std::move(next_);
  handBack = &next;
  while (next) {
    QxSmartPtr<QxGiHatchPattern> current = std::move(next);
    current.release();
  }
  handBack = nullptr;
}

QxRxObjectPtr QxGiHatchPattern::pseudoConstructor() { return QxRxObjectImpl<QxGiHatchPattern>::createObject(); }

void QxGiHatchPattern::setNextPattern(QxGiHatchPattern* next)
{
  for (const QxGiHatchPattern* p = next; p; p = p->next_.get())
    if (p == this)
      throw QxError(eInvalidInput); // a chain must not lead back to itself
  next_ = next;
}

void QxGiHatchPattern::copyOwnFields(const QxGiHatchPattern& source)
{
  lineColor_ = source.lineColor_;
  lineWeight_ = source.lineWeight_;
  flags_ = source.flags_;
  factor_ = source.factor_;
  lines_ = source.lines_;
  setDeviation(source.deviation());
}

void QxGiHatchPattern::copyContentsFrom(const QxRxObject* other)
{
  const QxGiHatchPattern* source = qxGiCastOrNotApplicable<QxGiHatchPattern>(other);
  if (source == this)
    return;
  // Hold the source chain while this chain is rebuilt: it may hang off it.
  QxSmartPtr<QxGiHatchPattern> keep(source);
  QxGiHatchPattern* target = this;
  for (;;) {
    const QxGiHatchPattern* sourceNext = source->next_.get();
    if (sourceNext) {
      QxSmartPtr<QxGiHatchPattern> fresh(QxGiHatchPattern::pseudoConstructor());
      target->next_ = fresh;
    }
    target->copyOwnFields(*source);
    if (!sourceNext)
      break;
    source = sourceNext;
    target = target->next_.get();
  }
}

bool QxGiHatchPattern::ownFieldsEqual(const QxGiHatchPattern& other) const
{
  return equalReal(deviation(), other.deviation()) && lines_.length() == other.lines_.length() &&
         flags_ == other.flags_ && equalReal(factor_, other.factor_) && lineColor_ == other.lineColor_ &&
         lineWeight_ == other.lineWeight_;
}

bool QxGiHatchPattern::isEqual(const QxGiFill* other) const
{
  const QxGiHatchPattern* a = this;
  const QxGiFill* b = other;
  // Walk both chains level by level; a level of another class than a plain
  // pattern answers for itself.
  std::vector<std::pair<const QxGiHatchPattern*, const QxGiHatchPattern*>> levels;
  for (;;) {
    if (a != this && a->classDescriptor() != QxGiHatchPattern::desc()) {
      if (!a->isEqual(b))
        return false;
      break;
    }
    if (!b || b->classDescriptor() != a->classDescriptor())
      return false;
    const auto* bp = static_cast<const QxGiHatchPattern*>(b);
    if (!a->ownFieldsEqual(*bp))
      return false;
    levels.emplace_back(a, bp);
    if (!a->next_ || !bp->next_) {
      if (a->next_ || bp->next_)
        return false;
      break;
    }
    a = a->next_.get();
    b = bp->next_.get();
  }
  for (const auto& [mine, theirs] : levels)
    if (!equalLines(mine->lines_, theirs->lines_))
      return false;
  return true;
}

void QxGiHatchPattern::writeOwnBytes(QxBinaryData& bytes) const
{
  ByteWriter out(bytes);
  out.u8(kPatternVersion);
  out.u32(flags_);
  out.f64(factor_);
  out.i32(lineWeight_);
  out.u32(lineColor_.color());
  out.u32((transparency_ >> 24) == (kByAlpha >> 24) ? (transparency_ & 0xFF) : 255u);
  out.u8(next_ ? 1 : 0);
  out.u32(lines_.length());
  for (std::uint32_t i = 0; i < lines_.length(); ++i) {
    const QxHatchPatternLine& line = lines_.getAt(i);
    out.f64(line.angle);
    out.f64(line.basePoint.x);
    out.f64(line.basePoint.y);
    out.f64(line.offset.x);
    out.f64(line.offset.y);
    out.u32(line.dashes.length());
    for (std::uint32_t k = 0; k < line.dashes.length(); ++k)
      out.f64(line.dashes.getAt(k));
  }
  out.u8(kFillVersion);
  out.f64(deviation());
}

void QxGiHatchPattern::writeBytes(QxBinaryData& bytes) const
{
  for (const QxGiHatchPattern* p = this; p; p = p->next_.get())
    p->writeOwnBytes(bytes);
}

std::size_t QxGiHatchPattern::readBytes(const std::uint8_t* bytes, std::size_t size)
{
  struct Pending {
    QxGiHatchPattern* pattern;
    std::uint8_t version;
    std::int32_t lineWeight;
    std::uint32_t color;
    std::uint32_t alpha;
  };
  std::vector<Pending> pending;
  ByteReader in(bytes, size);
  QxGiHatchPattern* p = this;
  // The patterns read so far stay alive through the chain that owns them.
  for (;;) {
    Pending level{p, in.u8(), 0, 0, 0};
    if (level.version == 0 || level.version > kPatternVersion)
      throw QxError(eInvalidInput);
    p->flags_ = in.u32();
    p->factor_ = in.f64();
    if (level.version >= 2) {
      level.lineWeight = in.i32();
      level.color = in.u32();
    }
    if (level.version >= 3)
      level.alpha = in.u32();
    const bool hasNext = level.version >= 4 && in.u8() == 1;
    const std::uint32_t count = in.u32();
    in.need(static_cast<std::size_t>(count) * kLineBytes);
    p->lines_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      QxHatchPatternLine& line = p->lines_.at(i);
      line.angle = in.f64();
      line.basePoint.x = in.f64();
      line.basePoint.y = in.f64();
      line.offset.x = in.f64();
      line.offset.y = in.f64();
      const std::uint32_t dashCount = in.u32();
      in.need(static_cast<std::size_t>(dashCount) * 8);
      line.dashes.resize(dashCount);
      for (std::uint32_t k = 0; k < dashCount; ++k)
        line.dashes.at(k) = in.f64();
    }
    if (in.u8() != kFillVersion)
      throw QxError(eInvalidInput);
    p->setDeviation(in.f64());
    pending.push_back(level);
    if (!hasNext)
      break;
    QxSmartPtr<QxGiHatchPattern> fresh(QxGiHatchPattern::pseudoConstructor());
    p->next_ = fresh;
    p = fresh.get();
  }
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->version >= 2) {
      it->pattern->lineWeight_ = it->lineWeight;
      it->pattern->lineColor_.setColor(it->color);
    }
    if (it->version >= 3)
      it->pattern->transparency_ = kByAlpha | (it->alpha & 0xFF);
  }
  return in.used();
}

// ---------------------------------------------------------------------------
// QxGiFillHatch

QxGiFillHatch::QxGiFillHatch() = default;
QxGiFillHatch::~QxGiFillHatch() = default;

QxRxObjectPtr QxGiFillHatch::pseudoConstructor() { return QxRxObjectImpl<QxGiFillHatch>::createObject(); }

void QxGiFillHatch::copyContentsFrom(const QxRxObject* other)
{
  const QxGiFillHatch* source = qxGiCastOrNotApplicable<QxGiFillHatch>(other);
  if (source == this)
    return;
  std::memcpy(reals_, source->reals_, sizeof reals_);
  intD_ = source->intD_;
  intE_ = source->intE_;
  intF_ = source->intF_;
  shortG_ = source->shortG_;
  std::memcpy(bytes_, source->bytes_, sizeof bytes_);
  array1_ = source->array1_;
  array2_ = source->array2_;
  intC_ = source->intC_;
  intB_ = source->intB_;
  array7_ = source->array7_;
  extentsMin_ = source->extentsMin_;
  extentsMax_ = source->extentsMax_;
  equalPoint_ = source->equalPoint_;
  equalVector_ = source->equalVector_;
  array5_ = source->array5_;
  array6_ = source->array6_;
  array3_ = source->array3_;
  array4_ = source->array4_;
  QxGiHatchPattern::copyContentsFrom(other);
}

bool QxGiFillHatch::isEqual(const QxGiFill* other) const
{
  return other && other->classDescriptor() == classDescriptor();
}

void QxGiFillHatch::setHatchData(double real1, double real2, double real3, std::int32_t intD, std::int32_t intE,
                                 std::int32_t intF, std::int16_t shortG, std::uint8_t byte1, std::uint8_t byte2,
                                 std::uint8_t byte3, std::uint8_t byte5, std::uint8_t byte6, const IntArray& array1,
                                 const IntArray& array2, std::int32_t intB, const QxHatchPattern& array7)
{
  reals_[0] = real1;
  reals_[1] = real2;
  reals_[2] = real3;
  intD_ = intD;
  intE_ = intE;
  intF_ = intF;
  shortG_ = shortG;
  bytes_[0] = byte1;
  bytes_[1] = byte2;
  bytes_[2] = byte3;
  bytes_[4] = byte5;
  bytes_[5] = byte6;
  array1_ = array1;
  array2_ = array2;
  intB_ = intB;
  array7_ = array7;
}

void QxGiFillHatch::setLinePoints(const PointArray& starts, const PointArray& ends)
{
  array3_ = starts;
  array4_ = ends;
}

void QxGiFillHatch::linePoints(PointArray& starts, PointArray& ends) const
{
  starts = array3_;
  ends = array4_;
}

void QxGiFillHatch::tolerance(double& equalPoint, double& equalVector) const
{
  equalPoint = equalPoint_;
  equalVector = equalVector_;
}
