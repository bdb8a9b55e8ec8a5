// wav:PATH renders the planned timeline with the software synthesizer; the
// pitch of a rendered note is found with a Goertzel scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/vesk.h"
#include "tests/support/files.h"

namespace {

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<double> left;  // the first channel, -1 to 1
};

uint32_t le(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

Wav readWav(const std::string& path) {
  Wav w;
  const std::string text = readFile(path);
  const std::vector<unsigned char> b(text.begin(), text.end());
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || le(&b[4], 4) + 8 != b.size() ||
      std::string(b.begin() + 36, b.begin() + 40) != "data" || le(&b[40], 4) + 44 != b.size())
    return w;
  w.channels = int(le(&b[22], 2));
  w.rate = int(le(&b[24], 4));
  w.bits = int(le(&b[34], 2));
  for (size_t i = 44; i + 4 <= b.size(); i += 4) w.left.push_back(int16_t(le(&b[i], 2)) / 32768.0);
  return w;
}

double goertzel(const std::vector<double>& x, size_t from, size_t n, double freq, int rate) {
  double k = 2 * std::cos(2 * M_PI * freq / rate), s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n; i++) {
    double s = x[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency between lo and hi, in steps of 0.5 Hz.
double strongest(const std::vector<double>& x, size_t from, size_t n, int rate, double lo,
                 double hi) {
  double best = lo, bestPower = -1;
  for (double f = lo; f <= hi; f += 0.5) {
    double p = goertzel(x, from, n, f, rate);
    if (p > bestPower) bestPower = p, best = f;
  }
  return best;
}

std::string wavPath(const std::string& name) {
  static TempDir dir;
  return dir / (name + ".wav");
}

TEST(Wav, RendersTheTimelineAtThePitchOfTheNote) {
  struct Case {
    const char* mml;
    double hz;
  };
  // The flute sounds its fundamental strongest.
  const Case cases[] = {{"@73 a", 440.0}, {"@73 o3 e", 164.81}, {"@73 o5 c#", 554.37}};
  for (const Case& c : cases) {
    std::string path = wavPath(std::to_string(int(c.hz)));
    setenv("VESK_MIDI", ("wav:" + path).c_str(), 1);
    VPlay* p = vOpenPlay16(16);
    ASSERT_NE(p, nullptr);
    // Tempo 240: a quarter note is two sleeps of 125 ms, 5512.5 frames each.
    ASSERT_EQ(VPlay_mml(p, 0, "t240"), 0);
    ASSERT_EQ(VPlay_mml(p, 0, c.mml), 0);
    VPlay_run(p);
    Wav w = readWav(path);
    ASSERT_EQ(w.channels, 2) << c.mml;
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    // the planned 250 ms, then the note's release
    ASSERT_GT(w.left.size(), 11025u) << c.mml;
    double found = strongest(w.left, 2205, 8820, 44100, c.hz / 1.6, c.hz * 2.5);
    EXPECT_NEAR(found, c.hz, c.hz * 0.01) << c.mml;  // within 17 cents
    std::remove(path.c_str());
  }
}

double peakDb(const std::vector<double>& x, size_t from = 0, size_t n = SIZE_MAX) {
  double peak = 0;
  for (size_t i = from; i < x.size() && i - from < n; i++) peak = std::max(peak, std::fabs(x[i]));
  return 20 * std::log10(peak);
}

// A single note of the default velocity peaks between -12 and -6 dBFS; six
// loud notes at once are held below full scale.
TEST(Wav, LevelAndCeiling) {
  std::string path = wavPath("level");
  setenv("VESK_MIDI", ("wav:" + path).c_str(), 1);
  VPlay* p = vOpenPlay16(16);
  ASSERT_EQ(VPlay_mml(p, 0, "t240 c"), 0);
  VPlay_run(p);
  double single = peakDb(readWav(path).left);
  EXPECT_GE(single, -12.0);
  EXPECT_LE(single, -6.0);

  const char* chord[6] = {"c", "e", "g", ">c", ">e", ">g"};
  for (int t = 0; t < 6; t++)
    ASSERT_EQ(VPlay_mml(p, t, (std::string("v127 @81 ") + chord[t]).c_str()), 0);
  VPlay_run(p);
  Wav w = readWav(path);
  double loud = peakDb(w.left, 11025);
  EXPECT_LT(loud, -0.5);  // 32767 is 0 dBFS
  EXPECT_GT(loud, -3.0);  // the limiter holds the level, it does not halve it
  std::remove(path.c_str());
}

// The last notes ring out behind the planned end until they are silent;
// music appended later starts at the planned end, over that tail.
TEST(Wav, TheLastNotesRingOut) {
  std::string path = wavPath("tail");
  setenv("VESK_MIDI", ("wav:" + path).c_str(), 1);
  VPlay* p = vOpenPlay16(16);
  ASSERT_EQ(VPlay_mml(p, 0, "t240 c"), 0);  // 250 ms: 11025 frames
  VPlay_run(p);
  Wav first = readWav(path);
  size_t n = first.left.size();
  ASSERT_GT(n, 11025u + 4410);  // at least 100 ms of release
  ASSERT_LT(n, 11025u + 5 * 44100);
  EXPECT_GT(peakDb(first.left, 11025, 441), -40.0);                  // the release is heard
  EXPECT_LT(peakDb(first.left, n - 1024), peakDb(first.left) - 40);  // and has faded

  ASSERT_EQ(VPlay_mml(p, 0, "t1250 r4"), 0);  // 48 ms of rest, shorter than the tail
  VPlay_run(p);
  Wav second = readWav(path);
  EXPECT_EQ(second.left, first.left);
  ASSERT_EQ(VPlay_mml(p, 0, "t100 r2"), 0);  // 1200 ms, longer than the tail
  VPlay_run(p);
  Wav third = readWav(path);
  ASSERT_EQ(third.left.size(), (250u + 48 + 1200) * 44100 / 1000);  // nothing rings any more
  EXPECT_TRUE(std::equal(first.left.begin(), first.left.end(), third.left.begin()));
  std::remove(path.c_str());
}

// Releases that overlap are mixed: the first note's tail goes on under the
// second note's, which rings out from the planned end of a later run.
TEST(Wav, TailsOfTwoRunsAreMixed) {
  std::string path = wavPath("under");
  setenv("VESK_MIDI", ("wav:" + path).c_str(), 1);
  VPlay* p = vOpenPlay16(16);
  ASSERT_EQ(VPlay_mml(p, 0, "t240 c"), 0);  // 250 ms: 11025 frames
  VPlay_run(p);
  Wav alone = readWav(path);
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 e"), 0);  // 48 ms, within the first tail
  VPlay_run(p);
  Wav both = readWav(path);
  // 100 ms from the second note's end, where both release
  const size_t from = 11025 + 2116, n = 4410;
  ASSERT_GT(alone.left.size(), from + n);
  ASSERT_GT(both.left.size(), from + n);
  double c4 = 261.63;
  double tail = goertzel(alone.left, from, n, c4, 44100);
  double mixed = goertzel(both.left, from, n, c4, 44100);
  EXPECT_GT(10 * std::log10(mixed / tail), -3.0)
      << "the first note's release is weaker under the second's";
  std::remove(path.c_str());
}

TEST(Wav, WithoutASoundfontTheTimelineIsSilent) {
  std::string path = wavPath("silent");
  setenv("VESK_MIDI", ("wav:" + path).c_str(), 1);
  setenv("VESK_SOUNDFONT", "/nonexistent/none.sf2", 1);
  VPlay* p = vOpenPlay16(16);
  unsetenv("VESK_SOUNDFONT");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 c8 r8"), 0);  // 48 ms
  VPlay_run(p);
  Wav w = readWav(path);
  ASSERT_EQ(w.left.size(), 2116u);
  for (double v : w.left) ASSERT_EQ(v, 0.0);
  std::remove(path.c_str());
}

}  // namespace
