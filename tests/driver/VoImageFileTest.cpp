#include "driver/lib/VoImageFile.h"

#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using namespace vo;
using votest::TempDir;
using votest::writeFile;

namespace {

// A 2 x 1 pixel 24-bit BMP file.
std::string tinyBmp()
{
  const unsigned char bytes[] = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
      0, 0, 255, 255, 255, 255, 0, 0,                                // red, white, padding
  };
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

TEST(VoImageFile, LoadsByContentOrName)
{
  TempDir dir;
  struct Case {
    std::string name;
    std::string contents;
    bool loads;
  };
  const Case cases[] = {
      {"image.bmp", tinyBmp(), true},
      {"image.dat", tinyBmp(), true},  // the content tells the format
      {"broken.bmp", "BM not really", false},
      {"notes.txt", "plain text", false},
      {"empty.png", "", false},
  };
  for (const Case& c : cases) {
    writeFile(dir.path() / c.name, c.contents);
    const fi::BitmapPtr image = LoadImageFile((dir.path() / c.name).string());
    EXPECT_EQ(image != nullptr, c.loads) << c.name;
  }
  EXPECT_EQ(LoadImageFile((dir.path() / "missing.bmp").string()), nullptr);
  EXPECT_EQ(LoadImageFile(dir.path().string()), nullptr);
}
