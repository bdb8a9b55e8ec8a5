// wav:PATH renders the planned timeline with the software synthesizer; the
// pitch of a rendered note is found with a Goertzel scan.
#include <gtest/gtest.h>

#include <cmath>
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
    ASSERT_EQ(w.left.size(), 11025u) << c.mml;  // the fraction of a frame is carried
    double found = strongest(w.left, 2205, 8820, 44100, c.hz / 1.6, c.hz * 2.5);
    EXPECT_NEAR(found, c.hz, c.hz * 0.01) << c.mml;  // within 17 cents
    std::remove(path.c_str());
  }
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
