// The page and section layer of 2007-format drawings: checks, the
// Reed-Solomon codes, the header block, page map and section map of a real
// drawing, damaged copies of it, and the paged stream.
#include "../../support/VoKitTestHelpers.h"
#include "../../support/VoRun.h"
#include "dwg/io/QxDwgR21Checksums.h"
#include "dwg/io/QxDwgR21FileController.h"
#include "dwg/io/QxDwgR21RsCodec.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/io/QxDwgR21TestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using r21test::Bytes;
using r21test::MemoryFile;
using r21test::WrittenImage;

Bytes sampleBytes()
{
  std::ifstream in(votest::testDataPath("acadsharp/sample_AC1021.dwg"), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A controller over an in-memory copy of a drawing.
struct OpenDrawing {
  Bytes bytes;
  QxDwgR21FileController controller;

  explicit OpenDrawing(Bytes b) : bytes(std::move(b))
  {
    controller.setFileStream(QxFlatMemStream::create(bytes.data(), bytes.size()).get());
    controller.setFileVersion(27, bytes.size() > 11 ? bytes[11] : 0);
  }

  void readMaps()
  {
    controller.readFileHeader();
    controller.random().seed(controller.fileHeader().randomSeed);
    controller.readPageMap();
    controller.readSectionMap();
  }

  // Reads every byte of every section.
  void readAllSections()
  {
    for (const QxDwgR21FileSectionPtr& s : controller.sections()) {
      Bytes all(static_cast<std::size_t>(s->length()));
      s->rewind();
      s->getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
    }
  }
};

std::string narrow(const QxString& s)
{
  std::string out;
  for (const char16_t* p = s.c_str(); *p; ++p)
    out += static_cast<char>(*p);
  return out;
}

TEST(QxDwgR21Checks, HeaderSeedFormsAgree)
{
  for (std::uint64_t e : {0ull, 1ull, 164ull, 232ull, 272ull, 65536ull}) {
    using qxr21::lcg;
    EXPECT_EQ(qxr21::seedT(e), (lcg(e) << 32) + lcg(lcg(e)) + e) << e;
  }
}

TEST(QxDwgR21Checks, ShortInputsAndEmptyChecksum)
{
  // Up to three bytes go in their own order, so a plain CRC of them agrees.
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  const std::uint8_t cba[] = {'c', 'b', 'a'};
  EXPECT_NE(qxr21::crc64Jones(abc, 3, 0), qxr21::crc64Jones(cba, 3, 0));
  // Groups of eight are read 6, 7, 4, 5, 2, 3, 0, 1: swapping the byte pairs
  // of a group into that order and back gives the same check as a group
  // read in that order.
  const std::uint8_t group[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint8_t reordered[] = {7, 8, 5, 6, 3, 4, 1, 2};
  std::uint64_t plain = 0;
  for (std::uint8_t b : reordered) {
    const std::uint8_t one[] = {b};
    plain = qxr21::crc64Jones(one, 1, plain);
  }
  EXPECT_EQ(qxr21::crc64Jones(group, 8, 0), plain);
  EXPECT_EQ(qxr21::pageChecksum(nullptr, 0, 5), static_cast<std::uint32_t>(qxr21::lcg(5)));
  // Sums are reduced modulo 65521, also over long inputs.
  Bytes ff(100000, 0xFF);
  const std::uint32_t sum = qxr21::pageChecksum(ff.data(), ff.size(), 0);
  EXPECT_LT(sum & 0xFFFF, 65521u);
  EXPECT_LT(sum >> 16, 65521u);
}

struct CodeCase {
  const char* name;
  std::uint32_t polynomial;
  int t;
};

TEST(QxDwgR21RsCodec, CorrectsUpToTErrorsPerCodeword)
{
  const CodeCase codes[] = {{"data", 0x11D, 2}, {"system", 0x169, 8}};
  std::mt19937 random(7);
  for (const CodeCase& code : codes) {
    SCOPED_TRACE(code.name);
    QxDwgR21RsCodec codec;
    codec.init(code.polynomial, 8, code.t);
    const int k = codec.dataLength();
    for (int errors = 0; errors <= code.t + 1; ++errors) {
      for (int round = 0; round < 20; ++round) {
        Bytes data(k);
        for (auto& b : data)
          b = static_cast<std::uint8_t>(random());
        Bytes word(data);
        word.resize(255);
        codec.encodeBlock(data.data(), word.data() + k);
        const Bytes clean = word;
        std::vector<int> positions(255);
        for (int i = 0; i < 255; ++i)
          positions[i] = i;
        std::shuffle(positions.begin(), positions.end(), random);
        for (int e = 0; e < errors; ++e)
          word[positions[e]] ^= static_cast<std::uint8_t>(1 + random() % 255);
        const bool ok = codec.decodeBlock(word.data());
        if (errors <= code.t) {
          EXPECT_TRUE(ok);
          EXPECT_EQ(word, clean) << errors << " errors";
        } else if (ok) {
          // Beyond t a block may decode to another codeword, never silently to this one.
          EXPECT_NE(word, clean);
        }
      }
    }
  }
}

TEST(QxDwgR21RsCodec, InterleavedBlocksRoundTrip)
{
  QxDwgR21RsCodec codec;
  codec.init(0x169, 8, 8);
  Bytes data(600);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 7);
  const std::size_t blocks = (data.size() + 238) / 239;
  Bytes coded(blocks * 255);
  const std::uint8_t pad[] = {0xAA};
  codec.encodeInterleaved(coded.data(), data.data(), data.size(), pad, 1);
  // A burst of 20 bytes spreads over the blocks, a few bytes each.
  for (int i = 100; i < 120; ++i)
    coded[i] ^= 0x5A;
  Bytes back(data.size());
  EXPECT_TRUE(codec.decodeInterleaved(back.data(), coded.data(), back.size(), blocks));
  EXPECT_EQ(back, data);
}

TEST(QxDwgR21Random, EncodedValuesComeBack)
{
  QxDwgR21Random r;
  r.seed(0x1234);
  for (std::uint64_t v = 0; v < 1024; v += 37)
    EXPECT_EQ(QxDwgR21Random::decodeValue(r.encodeValue(v)), v);
  // The same seed gives the same pad block and sequence.
  QxDwgR21Random a;
  QxDwgR21Random b;
  a.seed(99);
  b.seed(99);
  EXPECT_EQ(Bytes(a.padBlock(), a.padBlock() + 512), Bytes(b.padBlock(), b.padBlock() + 512));
  for (int i = 0; i < 400; ++i)
    ASSERT_EQ(a.next64(), b.next64());
}

TEST(QxDwgR21FileHeader, BothFormsRoundTrip)
{
  for (bool old : {false, true}) {
    QxDwgR21FileHeader h;
    std::uint64_t v = 1;
#define QX_R21_FIELD(name, place, initial) h.name = v++ * 0x0101010101ull;
#include "dwg/io/QxDwgR21FileHeaderFields.def"
#undef QX_R21_FIELD
    Bytes bytes(QxDwgR21FileHeader::kSize);
    h.serialize(bytes.data(), old);
    QxDwgR21FileHeader back;
    back.parse(bytes.data(), old);
    EXPECT_EQ(back.headerCrc, h.headerCrc);
    EXPECT_EQ(back.sectionMapCorrection, h.sectionMapCorrection);
    EXPECT_EQ(back.pageMapOffset, h.pageMapOffset);
    EXPECT_EQ(back.randomSeed, old ? QxDwgR21FileHeader().randomSeed : h.randomSeed);
  }
  // The short form keeps headerCrc at bytes 48 to 55.
  QxDwgR21FileHeader h;
  h.headerCrc = 0x1122334455667788ull;
  Bytes bytes(QxDwgR21FileHeader::kSize701a);
  h.serialize(bytes.data(), true);
  EXPECT_EQ(bytes[QxDwgR21FileHeader::kCrcOffset701a], 0x88);
}

TEST(QxDwgR21Sample, HeaderPageMapAndSectionsRead)
{
  OpenDrawing d(sampleBytes());
  ASSERT_GT(d.bytes.size(), 0x1000u);
  d.readMaps();
  const QxDwgR21FileHeader& h = d.controller.fileHeader();
  EXPECT_EQ(h.headerSize, 0x70u);
  EXPECT_EQ(h.streamVersion, 0x60100u);
  EXPECT_EQ(h.fileSize, d.bytes.size());
  EXPECT_GT(h.pageMaxId, 0u);

  std::vector<std::string> names;
  for (const QxDwgR21FileSectionPtr& s : d.controller.sections())
    names.push_back(narrow(s->name));
  for (const char* required : {"AcDb:Header", "AcDb:AcDbObjects", "AcDb:Classes", "AcDb:Handles"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
    QxDwgR21FileSection* s = d.controller.findSection(QxString(required));
    ASSERT_NE(s, nullptr) << required;
    EXPECT_GT(s->length(), 0u);
  }
  EXPECT_EQ(d.controller.findSection(QxString("AcDb:NoSuchSection")), nullptr);
  // Every page of every section passes its CRC and checksum.
  EXPECT_NO_THROW(d.readAllSections());
}

TEST(QxDwgR21Sample, SectionStreamSeeksAcrossPages)
{
  OpenDrawing d(sampleBytes());
  d.readMaps();
  QxDwgR21FileSection* objects = d.controller.findSection(QxString("AcDb:AcDbObjects"));
  ASSERT_NE(objects, nullptr);
  const std::uint64_t n = objects->length();
  Bytes all(static_cast<std::size_t>(n));
  objects->getBytes(all.data(), static_cast<std::uint32_t>(n));
  EXPECT_TRUE(objects->isEof());
  // Reading zero bytes at the end is allowed; one more byte is not.
  EXPECT_NO_THROW(objects->getBytes(all.data(), 0));
  EXPECT_EQ(voThrownCode([&] { objects->getByte(); }), eEndOfFile);
  for (std::uint64_t at : {n - 1, std::uint64_t(0), n / 2, n / 3, n - 17}) {
    objects->seek(static_cast<std::int64_t>(at), SeekFromStart);
    EXPECT_EQ(objects->tell(), at);
    EXPECT_EQ(objects->getByte(), all[at]) << at;
  }
  objects->seek(-5, SeekFromEnd);
  EXPECT_EQ(objects->getByte(), all[n - 5]);
  EXPECT_EQ(voThrownCode([&] { objects->seek(1, SeekFromEnd); }), eEndOfFile);
  EXPECT_EQ(voThrownCode([&] { objects->seek(0, static_cast<QxFilerSeekType>(7)); }), eInvalidInput);
}

void flip(Bytes& b, std::size_t at, std::size_t count)
{
  for (std::size_t i = 0; i < count && at + i < b.size(); ++i)
    b[at + i] ^= 0xA5;
}

TEST(QxDwgR21Sample, CorrectableDamageIsRepaired)
{
  Bytes bytes = sampleBytes();
  // Header block: bytes 0, 3, 6, ... belong to codeword 0; eight of them
  // are within what the system code corrects.
  for (int j = 0; j < 8; ++j)
    bytes[0x80 + 3 * (10 * j)] ^= 0xFF;
  OpenDrawing d(bytes);
  EXPECT_NO_THROW(d.readMaps());
  EXPECT_NO_THROW(d.readAllSections());
}

int readError(Bytes bytes)
{
  OpenDrawing d(std::move(bytes));
  return voThrownCode([&] {
    d.readMaps();
    d.readAllSections();
  });
}

TEST(QxDwgR21Sample, DamagedCopiesFailCleanly)
{
  const Bytes good = sampleBytes();
  OpenDrawing probe(good);
  probe.readMaps();
  const QxDwgR21FileHeader h = probe.controller.fileHeader();
  const std::uint64_t pageMapAt = 0x480 + h.pageMapOffset;
  QxDwgR21FileSection* header = probe.controller.findSection(QxString("AcDb:Header"));
  ASSERT_NE(header, nullptr);
  const std::uint64_t headerPageAt = 0x480 + probe.controller.pageMap()[header->pages[0].pageId].offset;

  struct Damage {
    const char* name;
    std::uint64_t at;
    std::size_t count;
    int expected;
  };
  const Damage cases[] = {
    {"header block beyond repair", 0x80, 60, eDwgCRCError},
    {"page map beyond repair", pageMapAt, 300, eDwgCRCError},
    {"data page beyond repair", headerPageAt, 60, eDwgCRCError},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    flip(bad, c.at, c.count);
    EXPECT_EQ(readError(bad), c.expected);
  }
  // Truncated copies never read past their end.
  for (std::size_t length : {std::size_t(0), std::size_t(0x100), std::size_t(0x480), good.size() / 2}) {
    SCOPED_TRACE(length);
    const int code = readError(Bytes(good.begin(), good.begin() + length));
    EXPECT_NE(code, -1);
  }
  // Without its trailing header copy a drawing still reads: only the first
  // copy is used.
  EXPECT_EQ(readError(Bytes(good.begin(), good.end() - 1024)), -1);
}

TEST(QxDwgR21Sample, ByteFlipsAnywhereNeverCrash)
{
  const Bytes good = sampleBytes();
  OpenDrawing probe(good);
  probe.readMaps();
  // The system pages and the first pages are where the sizes live.
  std::vector<std::uint64_t> spots;
  for (std::uint64_t at = 0x80; at < 0x480; at += 113)
    spots.push_back(at);
  const QxDwgR21FileHeader& h = probe.controller.fileHeader();
  for (std::uint64_t at = 0; at < 1024; at += 128) {
    spots.push_back(0x480 + h.pageMapOffset + at);
    spots.push_back(0x480 + probe.controller.pageMap()[h.sectionMapId].offset + at);
  }
  for (std::uint64_t at : spots) {
    Bytes bad = good;
    // Enough bytes in a row to defeat the codes of every interleave.
    flip(bad, static_cast<std::size_t>(at), 40);
    readError(bad);
  }
}

// A memory file with the page area started, for writing pages.
struct PageCase {
  const char* name;
  std::uint64_t encoding;
  bool compress;
  Bytes data;
};

TEST(QxDwgR21PagedStream, WrittenPagesReadBack)
{
  Bytes text;
  for (int i = 0; i < 3000; ++i) {
    const std::string s = "line " + std::to_string(i % 50) + "\n";
    text.insert(text.end(), s.begin(), s.end());
  }
  Bytes noise(5000);
  std::mt19937 random(3);
  for (auto& b : noise)
    b = static_cast<std::uint8_t>(random());
  const PageCase cases[] = {
    {"interleaved, compressed", 4, true, text},
    {"sequential, compressed", 1, true, text},
    {"interleaved, raw", 4, false, text},
    {"incompressible", 4, true, noise},
    {"one byte", 4, true, Bytes{42}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file;
    QxDwgR21FileController writer;
    writer.setFileStream(file.stream.get());
    QxDwgR21FileSectionPtr out = QxDwgR21FileSection::create();
    out->controller = &writer;
    out->pageSize = 4096;
    out->encoding = c.encoding;
    out->compress = c.compress;
    out->resetForWriting();
    // Written in uneven pieces across page ends.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < c.data.size(); piece = piece * 3 + 1) {
      const std::size_t n = std::min(piece, c.data.size() - at);
      out->putBytes(c.data.data() + at, static_cast<std::uint32_t>(n));
      at += n;
    }
    out->truncate();
    EXPECT_EQ(out->length(), c.data.size());
    ASSERT_EQ(out->pages.size(), (c.data.size() + 4095) / 4096);
    for (const QxDwgR21Page& p : out->pages) {
      EXPECT_GT(p.pageId, 0);
      if (!c.compress || &c.data == &cases[3].data) {
        EXPECT_EQ(p.compressedSize, p.dataSize);
      }
    }

    // Read back through a controller that knows the page map.
    Bytes image(static_cast<std::size_t>(file.stream->length()));
    file.stream->rewind();
    file.stream->getBytes(image.data(), static_cast<std::uint32_t>(image.size()));
    OpenDrawing d(image);
    d.controller.pageMap() = writer.pageMap();
    QxDwgR21FileSectionPtr in = QxDwgR21FileSection::create();
    in->controller = &d.controller;
    in->encoding = c.encoding;
    in->size = out->size;
    in->pages = out->pages;
    for (QxDwgR21Page& p : in->pages)
      p.loaded = false;
    in->rewind();
    Bytes back(c.data.size());
    in->getBytes(back.data(), static_cast<std::uint32_t>(back.size()));
    EXPECT_EQ(back, c.data);
  }
}

TEST(QxDwgR21PagedStream, GapsReadAsZeros)
{
  QxDwgR21FileSectionPtr s = QxDwgR21FileSection::create();
  QxDwgR21Page first;
  first.dataSize = 4;
  first.loaded = true;
  first.bytes = {1, 2, 3, 4};
  QxDwgR21Page gap;
  gap.offset = 4;
  gap.dataSize = 3;
  gap.gap = true;
  QxDwgR21Page last;
  last.offset = 7;
  last.dataSize = 2;
  last.loaded = true;
  last.bytes = {8, 9};
  s->pages = {first, gap, last};
  s->size = 9;
  s->rewind();
  Bytes all(9);
  s->getBytes(all.data(), 9);
  EXPECT_EQ(all, (Bytes{1, 2, 3, 4, 0, 0, 0, 8, 9}));
  s->seek(5, SeekFromStart);
  EXPECT_EQ(s->getByte(), 0);
  s->seek(-3, SeekFromCurrent);
  EXPECT_EQ(s->getByte(), 4);
  // A section without pages has no current page.
  QxDwgR21FileSectionPtr empty = QxDwgR21FileSection::create();
  empty->rewind();
  EXPECT_TRUE(empty->isEof());
  EXPECT_NO_THROW(empty->getBytes(all.data(), 0));
  EXPECT_EQ(voThrownCode([&] { empty->getByte(); }), eEndOfFile);
}

Bytes content(std::size_t n, int salt)
{
  Bytes b;
  for (std::size_t i = 0; b.size() < n; ++i) {
    const std::string s = "record " + std::to_string((i * salt) % 101) + ";";
    b.insert(b.end(), s.begin(), s.end());
  }
  b.resize(n);
  return b;
}

struct ImageCase {
  const char* name;
  std::uint64_t pageSize; // small pages make a page map larger than its reserved pages
};

TEST(QxDwgR21WrittenImage, ReadsBackWithItsSections)
{
  const ImageCase cases[] = {{"page map in the reserved pages", 0xF800}, {"page map at the end", 256}};
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WrittenImage w;
    const Bytes header = content(3000, 7);
    const Bytes objects = content(20000, 13);
    w.addSection("AcDb:Header", header, c.pageSize, 4);
    w.addSection("AcDb:AcDbObjects", objects, c.pageSize, 4);
    w.addSection("AcDb:Empty", {}, c.pageSize, 4);
    w.addSection("AcDb:Plain", content(500, 3), c.pageSize, 1);
    const Bytes image = w.finish();
    EXPECT_EQ(w.writer.fileHeader().fileSize, image.size());
    EXPECT_EQ(w.writer.fileHeader().pageMapOffset == 0, c.pageSize == 0xF800);

    OpenDrawing d(image);
    d.readMaps();
    EXPECT_EQ(d.controller.fileHeader().pageMaxId, w.writer.fileHeader().pageMaxId);
    EXPECT_EQ(d.controller.fileHeader().randomSeed, w.writer.fileHeader().randomSeed);
    // Empty sections are left out of the map; the closing description has no name.
    ASSERT_EQ(d.controller.sections().size(), 3u);
    EXPECT_EQ(d.controller.findSection(QxString("AcDb:Empty")), nullptr);
    const struct {
      const char* name;
      Bytes expected;
      std::size_t written;
    } expectations[] = {{"AcDb:Header", header, 0}, {"AcDb:AcDbObjects", objects, 1}, {"AcDb:Plain", content(500, 3), 3}};
    for (const auto& [name, expected, written] : expectations) {
      QxDwgR21FileSection* s = d.controller.findSection(QxString(name));
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(s->hashCode, w.sections[written]->hashCode);
      Bytes back(static_cast<std::size_t>(s->length()));
      s->getBytes(back.data(), static_cast<std::uint32_t>(back.size()));
      EXPECT_EQ(back, expected) << name;
    }
  }
}

// The header block of `image` replaced by one carrying `record` raw, with
// the given stored length and marker fields.
Bytes withRawHeader(Bytes image, const QxDwgR21FileHeader& h, std::int32_t stored, std::int32_t marker)
{
  Bytes record(QxDwgR21FileHeader::kSize);
  QxDwgR21FileHeader copy = h;
  copy.headerCrc = 0;
  copy.serialize(record.data(), false);
  copy.headerCrc = qxr21::crc64Ecma(record.data(), record.size(), ~qxr21::seedT(record.size()));
  copy.serialize(record.data(), false);
  Bytes payload(717, 0);
  auto put = [&payload](std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
      payload[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const Bytes key(16, 0);
  put(0, qxr21::crc64Ecma(key.data(), 16, 0x4211F0F5FFA5216Cull));
  put(8, 0);
  put(16, qxr21::crc64Ecma(record.data(), record.size(), ~qxr21::seedT(record.size())));
  put(24, static_cast<std::uint32_t>(stored) | (std::uint64_t(static_cast<std::uint32_t>(marker)) << 32));
  std::copy(record.begin(), record.end(), payload.begin() + 32);
  QxDwgR21RsCodec codec;
  codec.init(0x169, 8, 8);
  const std::uint8_t pad[] = {0};
  codec.encodeInterleaved(image.data() + 0x80, payload.data(), payload.size(), pad, 1);
  return image;
}

TEST(QxDwgR21WrittenImage, RawHeaderRecordNeedsBothMarks)
{
  WrittenImage w;
  w.addSection("AcDb:Header", content(100, 1), 0xF800, 4);
  const Bytes image = w.finish();
  const QxDwgR21FileHeader& h = w.writer.fileHeader();
  EXPECT_EQ(readError(withRawHeader(image, h, -272, -1)), -1);
  EXPECT_EQ(readError(withRawHeader(image, h, -272, 0)), eInvalidInput);
  EXPECT_EQ(readError(withRawHeader(image, h, -271, -1)), eInvalidInput);
  EXPECT_EQ(readError(withRawHeader(image, h, 273, 0)), eInvalidInput);
}

// A written image whose page map gains a free page after the last one: its
// negative id is kept under the id's absolute value when the highest page
// id allows it, and is ".dwg file needs recovery" when it does not.
TEST(QxDwgR21WrittenImage, FreePageIdsUpToTheHighest)
{
  WrittenImage w;
  w.addSection("AcDb:Header", content(3000, 5), 0xF800, 4);
  const Bytes image = w.finish();
  const QxDwgR21FileHeader written = w.writer.fileHeader();
  OpenDrawing probe(image);
  probe.readMaps();
  std::vector<QxDwgR21FileController::PageMapEntry> pages;
  for (const auto& e : probe.controller.pageMap())
    if (e.size)
      pages.push_back(e);
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  const std::int64_t freeId = static_cast<std::int64_t>(written.pageMaxId) + 1;
  Bytes map;
  auto put = [&map](std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
      map.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::uint64_t end = 0;
  for (const auto& e : pages) {
    put(e.size);
    put(static_cast<std::uint64_t>(e.id));
    end += e.size;
  }
  put(32);
  put(static_cast<std::uint64_t>(-freeId));

  QxDwgR21FileController encoder;
  QxDwgR21FileController::SystemPageInfo info;
  const Bytes page = encoder.writeSystemPage(map, probe.controller.pageMap()[written.pageMapId].size, 0, info);
  for (const std::uint64_t highest : {written.pageMaxId + 1, written.pageMaxId}) {
    SCOPED_TRACE(highest);
    Bytes copy = image;
    std::copy(page.begin(), page.end(), copy.begin() + static_cast<std::ptrdiff_t>(0x480 + written.pageMapOffset));
    QxDwgR21FileHeader h = written;
    h.pageMapSizeCompressed = info.compressedSize;
    h.pageMapSizeUncompressed = info.uncompressedSize;
    h.pageMapCrcCompressed = info.compressedCrc;
    h.pageMapCrcUncompressed = info.uncompressedCrc;
    h.pageMapCorrection = info.correction;
    h.pageMaxId = highest;
    OpenDrawing d(withRawHeader(copy, h, -272, -1));
    if (highest == written.pageMaxId) {
      EXPECT_EQ(voThrownCode([&] { d.readMaps(); }), eDwgNeedsRecovery);
      continue;
    }
    ASSERT_NO_THROW(d.readMaps());
    const auto& entry = d.controller.pageMap()[static_cast<std::size_t>(freeId)];
    EXPECT_EQ(entry.id, -freeId);
    EXPECT_EQ(entry.offset, end);
    EXPECT_EQ(entry.size, 32u);
    EXPECT_NO_THROW(d.readAllSections());
  }
}

TEST(QxDwgR21FileHeader, PreReleaseFormReadsRaw)
{
  // An "AC701a" header block: key first, its check by the other CRC, the
  // 232-byte record raw.
  QxDwgR21FileHeader h;
  h.pageMapOffset = 0x1234;
  h.sectionMapId = 7;
  h.pageMaxId = 9;
  h.unnamed701a[2] = 0x55;
  Bytes record(QxDwgR21FileHeader::kSize701a);
  h.headerCrc = 0;
  h.serialize(record.data(), true);
  h.headerCrc = qxr21::crc64Ecma(record.data(), record.size(), ~qxr21::seedS(record.size()));
  h.serialize(record.data(), true);
  Bytes payload(717, 0);
  auto put = [&payload](std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
      payload[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const std::uint64_t key = 0x0123456789ABCDEFull;
  Bytes keys(16);
  for (int i = 0; i < 16; ++i)
    keys[i] = static_cast<std::uint8_t>(key >> (8 * (i % 8)));
  put(0, key);
  put(8, qxr21::crc64Jones(keys.data(), 16, 0x4211F0F5FFA5216Cull));
  put(16, static_cast<std::uint32_t>(-232) | (std::uint64_t(0xFFFFFFFFu) << 32));
  put(24, qxr21::crc64Ecma(record.data(), record.size(), ~qxr21::seedS(record.size())));
  std::copy(record.begin(), record.end(), payload.begin() + 32);
  Bytes image(0x480 + 1024, 0);
  QxDwgR21RsCodec codec;
  codec.init(0x169, 8, 8);
  const std::uint8_t pad[] = {0};
  codec.encodeInterleaved(image.data() + 0x80, payload.data(), payload.size(), pad, 1);

  OpenDrawing d(image);
  d.controller.setFileVersion(26, 0);
  ASSERT_NO_THROW(d.controller.readFileHeader());
  const QxDwgR21FileHeader& read = d.controller.fileHeader();
  EXPECT_EQ(read.pageMapOffset, 0x1234u);
  EXPECT_EQ(read.sectionMapId, 7u);
  EXPECT_EQ(read.pageMaxId, 9u);
  EXPECT_EQ(read.unnamed701a[2], 0x55u);
  EXPECT_EQ(read.pageMapCrcSeed, 0u);
  // The same block read as "AC1021" fails its key check.
  OpenDrawing asNew(image);
  EXPECT_EQ(voThrownCode([&] { asNew.controller.readFileHeader(); }), eDwgCRCError);
}

} // namespace
