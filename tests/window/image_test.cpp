// Pictures: PNGs of every colour type written here with libpng and read
// back as 0xAARRGGBB, drawing them into in-memory windows against a plain
// per-pixel reference (blending, clipping at each edge, parts of a sheet),
// bad files refused with their reason, and the calls through interp and a
// C program for korun.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/window/testwin.h"
#include "tests/window/xserver.h"

namespace {

// A picture to write, in the terms of the PNG format. No row size is stored: writePng divides
// bytes by height, so height must not be 0 and bytes must hold whole rows of equal length.
struct PngSpec {
  int width, height, colourType, depth;
  // Samples narrower than a byte are packed from the top bit down: at depth 1 the row 0x80 of a 2
  // pixel wide gray picture is white, then black. 16-bit samples have their high byte first.
  std::vector<uint8_t> bytes;  // the rows as the file holds them, packed
  bool interlaced = false;
  std::vector<png_color> palette{};
  // May be shorter than the palette; the entries past its end are opaque. With {0, 200} for three
  // colours, the third one reads back with alpha 0xFF.
  std::vector<uint8_t> trns{};  // palette alpha
};

// Replaces the file if it exists. The ASSERT leaves only this function, so after a failed open the
// calling test still goes on.
void writePng(const std::filesystem::path& path, const PngSpec& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency have to be set before png_write_info, which writes their chunks ahead
  // of the image data.
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
  png_write_info(png, info);
  // For the 2 x 2 picture of 16-bit RGB this is 24 / 2 = 12 bytes: two pixels of three samples of
  // two bytes.
  size_t rowBytes = s.bytes.size() / s.height;
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.height; y++)
    rows.push_back(const_cast<png_bytep>(s.bytes.data() + y * rowBytes));
  // Takes pointers to all rows at once because Adam7 goes over the picture several times; libpng
  // picks the pixels of each pass itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The tests read the file back by its path, so what stdio still buffers must be written out
  // first.
  std::fclose(f);
}

// The statics are built on the first call and live to the end of the program, so loading and
// freeing a picture name the same allocator.
VComArg* owner() {
  static VAlloc alloc{&VMem0};
  static VComArg arg{&alloc, 0, 0, 0, nullptr};
  return &arg;
}

// Returns a copy of the pixels, row by row from the top, or an empty vector when imageLoad gives
// no picture.
std::vector<uint32_t> loadPixels(const std::filesystem::path& path, std::string* why = nullptr) {
  char reason[200] = "";
  VImage* img = imageLoad(owner(), path.c_str(), reason, sizeof reason);
  // Copied before the null check, since the reason matters most when there is no picture.
  if (why) *why = reason;
  if (!img) return {};
  std::vector<uint32_t> px(img->pixels, img->pixels + size_t(img->width) * img->height);
  imageFree(owner(), img);
  return px;
}

TEST(LoadImage, ReadsEveryColourTypeAsArgb) {
  // 2 x 2 pixels each, top row first.
  const struct {
    const char* name;
    PngSpec spec;
    // Colours are not multiplied by alpha, so even a fully transparent pixel keeps its own: gray
    // 10 with alpha 0 is 0x000A0A0A. Of a 16-bit sample the high byte is taken without rounding:
    // 0x12FF gives 0x12, where scaling to the nearest would give 0x13.
    std::vector<uint32_t> want;
  } cases[] = {
      {"gray 8", {2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 255, 128, 7}},
       {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF070707}},
      {"gray 1", {2, 2, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x40}},
       {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
      {"gray alpha", {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 0, 20, 128, 30, 255, 40, 64}},
       {0x000A0A0A, 0x80141414, 0xFF1E1E1E, 0x40282828}},
      {"rgb 8", {2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252}},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFFFAFBFC}},
      {"rgb 16", {2, 2, PNG_COLOR_TYPE_RGB, 16,
                  {0x12, 0xFF, 0x34, 0, 0x56, 0x80, 0, 0, 0, 0, 0, 0,
                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0x01, 0xCD, 0x02, 0xEF, 0x03}},
       {0xFF123456, 0xFF000000, 0xFFFFFFFF, 0xFFABCDEF}},
      {"rgba 8", {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                  {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 1}},
       {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x01090909}},
      {"palette with alpha", {2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 1},
                              false, {{255, 0, 0}, {0, 0, 255}, {1, 2, 3}}, {0, 200}},
       {0x00FF0000, 0xC80000FF, 0xFF010203, 0xC80000FF}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writePng(dir / "p.png", c.spec);
    std::string why;
    EXPECT_EQ(loadPixels(dir / "p.png", &why), c.want) << why;
  }
}

// Adam7 spreads the pixels over seven passes: an odd size reaches each.
TEST(LoadImage, ReadsAnInterlacedPicture) {
  PngSpec s{11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, true};
  std::vector<uint32_t> want;
  for (int y = 0; y < s.height; y++)
    for (int x = 0; x < s.width; x++) {
      // Red tells the column and green the row, so no two pixels are equal and one put in the
      // wrong place shows. No value overflows: red and green reach 200, and alpha falls no lower
      // than 237.
      uint8_t r = uint8_t(x * 20), g = uint8_t(y * 25), b = uint8_t(x ^ y), a = uint8_t(255 - x - y);
      s.bytes.insert(s.bytes.end(), {r, g, b, a});
      // The file's order is R, G, B, A, the loaded word's is ARGB: x = 3, y = 2 gives the bytes
      // 60, 50, 1, 250 and the word 0xFA3C3201.
      want.push_back(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
  TempDir dir;
  writePng(dir / "i.png", s);
  EXPECT_EQ(loadPixels(dir / "i.png"), want);
}

// A PNG's signature and an IHDR chunk with the given size; nothing after.
std::string header(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The length is passed because the literal begins with zero bytes, at which a plain conversion
  // would stop. The chunk's length 13 counts the two sizes (8 bytes) and the five bytes after
  // them.
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += char(v >> shift & 255);
  // Depth 8 and colour type 6 (RGB with alpha), then the default compression and filter methods
  // and no interlacing.
  s += std::string("\x08\x06\0\0\0", 5);
  s += std::string(4, '\0');  // CRC: the size is refused before it is read
  return s;
}

TEST(LoadImage, RefusesBadFilesWithTheirReason) {
  TempDir dir;
  PngSpec good{16, 16, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(16 * 16 * 3, 77)};
  writePng(dir / "good.png", good);
  std::string bytes = readFile(dir / "good.png");
  std::string corrupt = bytes;
  // Counted from the end: 12 bytes of IEND, the 4 of IDAT's CRC, then the 4 of the zlib checksum,
  // whose first byte is hit here. The pixels themselves still unpack.
  corrupt[bytes.size() - 20] ^= 0x55;  // the image data's own check no longer holds
  mkdir((dir / "folder.png").c_str(), 0755);
  // Nothing ever writes to this FIFO, so a loader that opened it with a plain blocking read would
  // hang the test.
  mkfifo((dir / "fifo.png").c_str(), 0644);
  const struct {
    const char* name;
    std::string content;  // written unless empty
    const char* why;
  } cases[] = {
      {"missing.png", "", "No such file or directory"},
      {"text.png", "hello, I am no picture\n", "it is no PNG file"},
      {"empty.png", "", "it is no PNG file"},
      {"short.png", bytes.substr(0, 20), "it is truncated"},
      {"cut.png", bytes.substr(0, bytes.size() - 30), "it is truncated"},
      {"corrupt.png", corrupt, "it is corrupt: IDAT: incorrect data check"},
      {"zero.png", header(0, 0), "it has no pixels (0 x 0)"},
      {"wide.png", header(70000, 1), "it is 70000 x 1 pixels, more than a window holds"},
      {"huge.png", header(10000, 10000), "it is 10000 x 10000 pixels, more than a window holds"},
      {"folder.png", "", "it is a folder"},
      {"fifo.png", "", "it is no regular file"},
  };
  // Made here because empty content in the table means that the loop writes no file, which
  // missing.png relies on.
  writeFile(dir / "empty.png", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.content.empty()) writeFile(dir / c.name, c.content);
    std::string why;
    EXPECT_TRUE(loadPixels(dir / c.name, &why).empty());
    EXPECT_EQ(why, c.why);
  }
  // The picture that the short, cut and corrupt files were made from loads, so their refusals come
  // from the damage alone.
  EXPECT_EQ(loadPixels(dir / "good.png").size(), 256u);
}

// The reference: every pixel of the part, one at a time, where it lands
// inside the framebuffer.
void reference(TestWin& t, const VImage& img, int sx, int sy, int w, int h, int x, int y) {
  // The part is w x h pixels from (sx, sy) of the picture, and its corner goes to (x, y) of the
  // window. Both bounds checks come before any indexing, so every argument may be negative or too
  // large.
  for (int r = 0; r < h; r++)
    for (int k = 0; k < w; k++) {
      int ix = sx + k, iy = sy + r, px = x + k, py = y + r;
      if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) continue;
      if (px < 0 || py < 0 || px >= t.win.width || py >= t.win.height) continue;
      uint32_t s = img.pixels[iy * img.width + ix], a = s >> 24;
      uint32_t& d = t.pixels[size_t(py) * t.win.width + px];
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8)
        out |= (((d >> shift & 255) * (255 - a) + (s >> shift & 255) * a + 127) / 255) << shift;
      d = out;
    }
}

TEST(DrawImage, BlendsAndClipsAsEachPixelAlone) {
  // 6 x 5: opaque, half and fully transparent pixels in a pattern.
  std::vector<uint32_t> px;
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 6; x++) {
      // Transparent pixels get a colour too, so drawing one by mistake would change the window.
      uint32_t a = (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 0;
      px.push_back(a << 24 | uint32_t(40 * x) << 16 | uint32_t(50 * y) << 8 | 0x99);
    }
  VImage img{6, 5, px.data()};
  const struct {
    // A part that starts outside the picture keeps its offset: with sx -2, sy -1 drawn at (1, 1),
    // the picture's pixel (0, 0) lands at (3, 2).
    int sx, sy, w, h, x, y;
  } cases[] = {
      {0, 0, 6, 5, 3, 2},     // whole, inside
      {0, 0, 6, 5, -4, 1},    // clipped left
      {0, 0, 6, 5, 2, -3},    // top
      {0, 0, 6, 5, 17, 4},    // right
      {0, 0, 6, 5, 5, 9},     // bottom
      {0, 0, 6, 5, -5, -4},   // one pixel at the top-left corner
      {0, 0, 6, 5, 19, 11},   // one pixel at the bottom-right corner
      {2, 1, 3, 2, 7, 7},     // a part of the sheet
      {-2, -1, 4, 4, 1, 1},   // a part reaching past the picture's top-left
      {4, 3, 9, 9, 10, 2},    // and past its bottom-right
      {0, 0, 6, 5, 20, 5},    // wholly outside
      {0, 0, 6, 5, -6, 0},
      {1, 1, 0, 3, 2, 2},     // nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " at "
                                    << c.x << "," << c.y);
    TestWin got(20, 12), want(20, 12);
    // Both windows start with the same background, different at each pixel, so blending with the
    // wrong destination pixel shows.
    for (size_t i = 0; i < got.pixels.size(); i++) got.pixels[i] = want.pixels[i] = 0x102030 + i;
    // Whole pictures go through vDrawImage and the others through vDrawImagePart, so one table
    // checks both calls.
    if (c.sx == 0 && c.sy == 0 && c.w == 6 && c.h == 5)
      vDrawImage(&got.win, &img, c.x, c.y);
    else
      vDrawImagePart(&got.win, &img, c.sx, c.sy, c.w, c.h, c.x, c.y);
    reference(want, img, c.sx, c.sy, c.w, c.h, c.x, c.y);
    EXPECT_EQ(got.pixels, want.pixels);
  }
}

// Xor combines the pixels at least half opaque, so drawing twice undoes
// it; a grid window places the picture at a cell.
TEST(DrawImage, XorUndoesItselfAndAGridTakesCells) {
  // Alpha 0x80 is the lowest that counts as half opaque and 0x7F just misses it, so the third
  // pixel leaves the window as it was.
  uint32_t px[4] = {0xFFFFFFFF, 0x80FF0000, 0x7F00FF00, 0x00FFFFFF};
  VImage img{2, 2, px};
  TestWin t(8, 8);
  vSetMode(&t.win, VWinMode_Xor);
  vDrawImage(&t.win, &img, 1, 1);
  EXPECT_EQ(t.at(1, 1), 0xFFFFFFu);
  EXPECT_EQ(t.at(2, 1), 0xFF0000u);
  EXPECT_EQ(t.at(1, 2), 0u);
  vDrawImage(&t.win, &img, 1, 1);
  EXPECT_EQ(t.count(0), 64);

  TestWin g = TestWin::grid(3, 3);
  vDrawImage(&g.win, &img, 1, 2);
  // Cells are 16 pixels on a side, so cell (1, 2) starts at pixel (16, 32). The picture is not
  // scaled: its second pixel is the very next one, blended over black to 255 * 128 / 255 = 0x80 of
  // red.
  EXPECT_EQ(g.at(16, 32), 0xFFFFFFu);
  EXPECT_EQ(g.at(17, 32), 0x800000u);
}

TEST(ImageCalls, ThroughInterpAndKorun) {
  TempDir dir;
  std::vector<uint8_t> rgba;
  // Only red varies, by 20 a pixel: the sheet's pixel (1, 1) is number 5, with red 100, hence
  // 0x6464C8 below.
  for (int i = 0; i < 12; i++) rgba.insert(rgba.end(), {uint8_t(i * 20), 100, 200, 255});
  writePng(dir / "sheet.png", {4, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba});
  writeFile(dir / "text.png", "no picture");
  // The last line hands a window to vImageW on purpose, so the run ends with status 1, but only
  // after the drawing and vWait.
  writeFile(dir / "p.vk",
            "w = vOpenWin(10, 10, \"pictures\");\n"
            "img = vLoadImage(\"sheet.png\");\n"
            "printf(\"%d %d\\n\", vImageW(img), vImageH(img));\n"
            "vDrawImagePart(w, img, 1, 1, 2, 2, 0, 0);\n"
            "vDrawImage(w, img, 8, 8);\n"
            "vWait(0);\n"
            "print vImageW(w);\n");
  ChildResult r = runChild({.argv = {INTERP, "p.vk"},
                            .dir = dir.path,
                            .env = {{"VESK_VIDEO", "headless"}, {"VESK_FRAMES", dir.path.string()}}});
  EXPECT_EQ(r.status, 1) << r.err;
  // Only the start is compared, as the message goes on after "window ".
  EXPECT_EQ(r.out.rfind("4 3\nruntime error : vImageW of something that is no image: window ", 0),
            0u)
      << r.out;
  int w = 0, h = 0;
  std::vector<uint32_t> frame = readPng((dir / "win0-000001.png").string(), &w, &h);
  ASSERT_EQ(frame.size(), 100u);
  EXPECT_EQ(frame[0], 0x6464C8u);  // the sheet's pixel 1, 1
  EXPECT_EQ(frame[1], 0x7864C8u);
  // The part is two pixels wide, so the third column stays black.
  EXPECT_EQ(frame[2], 0u);
  EXPECT_EQ(frame[8 * 10 + 8], 0x0064C8u);  // the whole sheet, clipped
  EXPECT_EQ(frame[9 * 10 + 9], 0x6464C8u);

  const struct {
    const char* program;
    const char* out;
  } errors[] = {
      {"img = vLoadImage(\"text.png\");\n",
       "runtime error : vLoadImage: cannot load \"text.png\": it is no PNG file (line 1)\n"},
      {"img = vLoadImage(\".\");\n",
       "runtime error : vLoadImage: cannot load \".\": it is a folder (line 1)\n"},
      {"img = vLoadImage(7);\n",
       "runtime error : vLoadImage file name is no text: number 7 (line 1)\n"},
      {"w = vOpenWin(4, 4, \"t\");\nvDrawImage(w, 5, 0, 0);\n",
       "runtime error : vDrawImage of something that is no image: number 5 (line 2)\n"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.program);
    writeFile(dir / "e.vk", e.program);
    ChildResult r = runChild({.argv = {INTERP, "e.vk"}, .dir = dir.path,
                              .env = {{"VESK_VIDEO", "headless"}}});
    EXPECT_EQ(r.status, 1);
    // The whole output is compared, including the line number that interp adds.
    EXPECT_EQ(r.out, e.out);
  }

  std::filesystem::create_directory(dir / "cache");
  // In a window 4 pixels wide, pixels[5] is pixel (1, 1). The load of missing.png must end the
  // program, so the last printf leaves nothing in the output.
  writeFile(dir / "p.c",
            "VWin *w = vOpenWin(4, 4, \"c\");\n"
            "VImage *img = vLoadImage(\"sheet.png\");\n"
            "printf(\"%d %d\\n\", vImageW(img), vImageH(img));\n"
            "vDrawImage(w, img, 0, 0);\n"
            "printf(\"%x\\n\", (unsigned)w->pixels[5]);\n"
            "vLoadImage(\"missing.png\");\n"
            "printf(\"not reached\\n\");\n");
  r = runChild({.argv = {KORUN, "p.c"}, .dir = dir.path, .env = {{"VESK_VIDEO", "headless"}}});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "4 3\n6464c8\n"
            "runtime error : vLoadImage: cannot load \"missing.png\": No such file or directory\n");
}

}  // namespace
