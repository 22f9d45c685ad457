// 2007-format drawing images written in test code through the controller's
// own write path: new sections, or the sections of a real drawing kept,
// left out or replaced.
#pragma once

#include "dwg/io/QxDwgR21FileController.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace r21test {

using Bytes = std::vector<std::uint8_t>;

// A file stream whose first 0x480 bytes (plain header and header block)
// are zeros until the header is written.
struct MemoryFile {
  QxMemoryStreamPtr stream = QxMemoryStream::create();
  MemoryFile()
  {
    const Bytes zeros(0x480);
    stream->putBytes(zeros.data(), static_cast<std::uint32_t>(zeros.size()));
  }
};

// A whole drawing image written through the controller: the reserved page
// map pages, the sections, the section map, the page map and the header.
struct WrittenImage {
  MemoryFile file;
  QxDwgR21FileController writer;
  std::vector<QxDwgR21FileSectionPtr> sections;

  void addSection(const char* name, const Bytes& data, std::uint64_t pageSize, std::uint64_t encoding)
  {
    QxDwgR21FileSectionPtr s = QxDwgR21FileSection::create();
    s->name = QxString(name);
    s->hashCode = sections.size() + 0x1000;
    s->controller = &writer;
    s->pageSize = pageSize;
    s->encoding = encoding;
    s->resetForWriting();
    if (!data.empty())
      s->putBytes(data.data(), static_cast<std::uint32_t>(data.size()));
    s->truncate();
    sections.push_back(s);
  }

  WrittenImage()
  {
    writer.setFileStream(file.stream.get());
    const Bytes reserved(1024);
    writer.appendPage(reserved.data(), reserved.size());
    writer.appendPage(reserved.data(), reserved.size());
  }

  Bytes finish()
  {
    writer.writeSectionMap(sections);
    writer.writePageMap();
    writer.writeFileHeader();
    Bytes image(static_cast<std::size_t>(file.stream->length()));
    file.stream->rewind();
    file.stream->getBytes(image.data(), static_cast<std::uint32_t>(image.size()));
    return image;
  }
};

// A section of a drawing being rewritten.
struct SectionCopy {
  std::u16string name;
  Bytes data;
  std::uint64_t pageSize = 0xF800;
  std::uint64_t encoding = 4;
  std::uint64_t hashCode = 0;
  std::uint64_t encrypted = 0;
};

// The sections of `drawing` (an "AC1021" image), in section map order.
inline std::vector<SectionCopy> readSections(const Bytes& drawing)
{
  QxDwgR21FileController reader;
  reader.setFileStream(QxFlatMemStream::create(const_cast<std::uint8_t*>(drawing.data()), drawing.size()).get());
  reader.setFileVersion(27, drawing.size() > 11 ? drawing[11] : 0);
  reader.readFileHeader();
  reader.random().seed(reader.fileHeader().randomSeed);
  reader.readPageMap();
  reader.readSectionMap();
  std::vector<SectionCopy> sections;
  for (const QxDwgR21FileSectionPtr& s : reader.sections()) {
    SectionCopy copy{std::u16string(s->name.c_str()), Bytes(static_cast<std::size_t>(s->length())), s->pageSize,
                     s->encoding, s->hashCode, s->encrypted};
    s->rewind();
    if (!copy.data.empty())
      s->getBytes(copy.data.data(), static_cast<std::uint32_t>(copy.data.size()));
    sections.push_back(std::move(copy));
  }
  return sections;
}

// `drawing` written anew with the sections as `edit` leaves them (it may
// change, drop or add any); the plain header is copied.
inline Bytes rewriteDrawing(const Bytes& drawing, const std::function<void(std::vector<SectionCopy>&)>& edit)
{
  std::vector<SectionCopy> sections = readSections(drawing);
  edit(sections);
  WrittenImage image;
  for (const SectionCopy& s : sections) {
    QxDwgR21FileSectionPtr section = QxDwgR21FileSection::create();
    section->name = QxString(s.name.c_str(), static_cast<int>(s.name.size()));
    section->hashCode = s.hashCode;
    section->controller = &image.writer;
    section->pageSize = s.pageSize;
    section->encoding = s.encoding;
    section->encrypted = s.encrypted;
    section->resetForWriting();
    if (!s.data.empty())
      section->putBytes(s.data.data(), static_cast<std::uint32_t>(s.data.size()));
    section->truncate();
    image.sections.push_back(section);
  }
  Bytes out = image.finish();
  std::copy(drawing.begin(), drawing.begin() + 0x80, out.begin());
  return out;
}

// The section of a name among `sections`, or null.
inline SectionCopy* findSection(std::vector<SectionCopy>& sections, const std::u16string& name)
{
  for (SectionCopy& s : sections)
    if (s.name == name)
      return &s;
  return nullptr;
}

} // namespace r21test
