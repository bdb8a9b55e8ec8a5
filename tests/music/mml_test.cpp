// Tone strings to events, and the playing loop, on the runtime library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/platform/midi.h"
#include "runtime/vesk.h"

namespace {

int32_t on(int ch, int key, int vel = 63) {
  return 0x90 | ch | key << 8 | vel << 16;
}
int32_t off(int ch, int key, int vel = 63) {
  return 0x80 | ch | key << 8 | vel << 16;
}

std::vector<int32_t> events(const VPlay* p, int track) {
  const VPlayTrack& t = p->tracks[track];
  return {t.events, t.events + t.used};
}

// A MIDI output that records what the player does, with the player's clock.
struct Recorder {
  VPlay* play = nullptr;
  std::vector<std::pair<int32_t, uint32_t>> sent;   // (now, message)
  std::vector<int32_t> sleeps;                      // ms
  std::vector<std::pair<int64_t, uint32_t>> timed;  // (planned ms, message)
  int64_t ms = 0;
  int flushes = 0, allNotesOffs = 0, closes = 0;
} rec;
std::atomic<int> recSent;  // messages so far, for a test that waits for one

const VPlatMidiOps recOps = {
    [](VPlatMidi*, uint32_t msg) {
      rec.sent.emplace_back(rec.play->now, msg);
      rec.timed.emplace_back(rec.ms, msg);
      recSent++;
    },
    [](VPlatMidi*, int32_t ms) {
      rec.sleeps.push_back(ms);
      rec.ms += ms;
    },
    [](VPlatMidi*) { rec.flushes++; },
    [](VPlatMidi*) { rec.allNotesOffs++; },
    [](VPlatMidi*) {},
    [](VPlatMidi*) { rec.closes++; },
    nullptr,
};
VPlatMidi recMidi = {.ops = &recOps, .sounding = {}};

class Mml : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VESK_MIDI", "none", 1);
    p = vOpenPlay16(64);
    ASSERT_NE(p, nullptr);
    vPlatMidiClose(p->hmo);
    p->hmo = &recMidi;
    rec = Recorder{};
    rec.play = p;
    recSent = 0;
  }
  VPlay* p = nullptr;
};

// Waits until the player has sent n messages.
void awaitSent(int n) {
  while (recSent < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(Mml, OpensWithTheDefaults) {
  EXPECT_EQ(curPlay, p);
  EXPECT_EQ(p->trackCount, 16);
  EXPECT_EQ(p->now, 0);
  EXPECT_EQ(p->maxStep, 24);
  EXPECT_EQ(p->capacity, 64);
  EXPECT_DOUBLE_EQ(p->msPerTick, 1250.0 / 120);
  for (int i = 0; i < 16; i++) {
    const VPlayTrack& t = p->tracks[i];
    EXPECT_EQ(t.used, 0);
    EXPECT_EQ(t.endTime, 0);
    EXPECT_EQ(t.readPos, 0);
    EXPECT_EQ(t.defLen, 48);
    EXPECT_EQ(t.channel, i);
    EXPECT_EQ(t.octave, 4);
    EXPECT_EQ(t.velocity, 63);
  }
}

TEST_F(Mml, OpeningClosesTheCurrentPlayer) {
  VPlay* q = vOpenPlay16(8);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(curPlay, q);
  EXPECT_EQ(rec.allNotesOffs, 1);  // all notes off, then the output is released
  EXPECT_EQ(rec.closes, 1);
  EXPECT_EQ(vOpenPlay16(-1), nullptr);
  EXPECT_EQ(curPlay, nullptr);  // the failed open still closed q
}

// Every note-on that has had no note-off gets one, once; notes that ended
// (also by a note-on of velocity 0) are left alone.
TEST_F(Mml, AllNotesOffReleasesWhatSounds) {
  for (int32_t msg : {on(0, 60), on(0, 62), off(0, 62), on(3, 64), on(3, 64), on(9, 36),
                      0x99 | 36 << 8, on(5, 70, 0)})
    vPlatMidiSend(p->hmo, uint32_t(msg));
  rec.sent.clear();
  vPlatMidiAllNotesOff(p->hmo);
  using Sent = std::vector<std::pair<int32_t, uint32_t>>;
  EXPECT_EQ(rec.sent, (Sent{{0, uint32_t(off(0, 60, 64))},
                            {0, uint32_t(off(3, 64, 64))},
                            {0, uint32_t(off(3, 64, 64))}}));
  EXPECT_EQ(rec.allNotesOffs, 1);
  vPlatMidiAllNotesOff(p->hmo);
  EXPECT_EQ(rec.sent.size(), 3u);
  // Closing a player releases its notes before the output goes.
  vPlatMidiSend(p->hmo, on(1, 50));
  rec.sent.clear();
  vOpenPlay16(4);
  EXPECT_EQ(rec.sent, (Sent{{0, uint32_t(off(1, 50, 64))}}));
  EXPECT_EQ(rec.closes, 1);
}

TEST(MmlScan, NumbersAndLengths) {
  struct Case {
    const char* text;
    int32_t def, want, rest;  // rest: characters left after the scan
  };
  const Case numbers[] = {
      {"12x", 5, 12, 1}, {" \t 7", 5, 7, 0}, {"x", 5, 5, 1},          {"  x", 5, 5, 1},
      {"-3", 5, 5, 2},   {"007;", 5, 7, 1},  {"4294967297", 5, 1, 0},  // wraps as 32-bit arithmetic
                                                                       // does
  };
  for (const Case& c : numbers) {
    const char* s = c.text;
    EXPECT_EQ(mmlNumber(&s, c.def), c.want) << c.text;
    EXPECT_EQ(std::strlen(s), size_t(c.rest)) << c.text;
  }
  const Case lengths[] = {
      {"4", 48, 48, 0},    {"4.", 48, 72, 0}, {"4..", 48, 108, 0}, {"4 . .x", 48, 108, 1},
      {"8", 48, 24, 0},    {"3", 48, 64, 0},  {"1", 48, 192, 0},   {"0", 30, 30, 0},
      {"", 30, 30, 0},     {".", 30, 45, 0},  {"256", 48, 0, 0},   {"193", 48, 0, 0},
      {"2.c", 48, 144, 1},
  };
  for (const Case& c : lengths) {
    const char* s = c.text;
    EXPECT_EQ(mmlLength(&s, c.def), c.want) << c.text;
    EXPECT_EQ(std::strlen(s), size_t(c.rest)) << c.text;
  }
}

TEST_F(Mml, ThreeNotesWithTheDefaults) {
  ASSERT_EQ(VPlay_mml(p, 0, "cde"), 0);
  EXPECT_EQ(events(p, 0), (std::vector<int32_t>{2, on(0, 60), 1, 48, 2, off(0, 60),  //
                                                2, on(0, 62), 1, 96, 2, off(0, 62),  //
                                                2, on(0, 64), 1, 144, 2, off(0, 64)}));
  EXPECT_EQ(on(0, 60), 0x90 | 60 << 8 | 63 << 16);
  EXPECT_EQ(p->tracks[0].endTime, 144);
}

// One note each: its key, length and velocity.
TEST_F(Mml, NoteKeysLengthsAndVelocities) {
  struct Case {
    const char* mml;
    int key, len, vel;
  };
  const Case cases[] = {
      {"a", 69, 48, 63},
      {"C", 60, 48, 63},
      {"b", 71, 48, 63},
      {"c4.", 60, 72, 63},
      {"c4..", 60, 108, 63},
      {"c8", 60, 24, 63},
      {"c3", 60, 64, 63},
      {"c0", 60, 48, 63},
      {"c256", 60, 0, 63},
      {"o5c", 72, 48, 63},
      {">c", 72, 48, 63},
      {"<c", 48, 48, 63},
      {"o0c", 12, 48, 63},
      {"o c", 60, 48, 63},
      {"c+", 61, 48, 63},
      {"c#", 61, 48, 63},
      {"c-", 59, 48, 63},
      {"c+-", 60, 48, 63},
      {"c-+", 59, 48, 63},
      {"b+", 72, 48, 63},
      {"c +", 61, 48, 63},
      {"c \t8", 60, 24, 63},
      {"l8 c", 60, 24, 63},
      {"L4.c", 60, 72, 63},
      {"l8 c4", 60, 48, 63},
      {"l c", 60, 48, 63},
      {"v100c", 60, 48, 100},
      {"v c", 60, 48, 63},
      {"V0 g", 67, 48, 0},
      // keys and velocities outside 0..127 are clamped when packed
      {"<<<<<<c", 0, 48, 63},
      {"o10g", 127, 48, 63},
      {"v200c", 60, 48, 127},
  };
  for (const Case& c : cases) {
    VPlay* q = vOpenPlay16(8);
    ASSERT_EQ(VPlay_mml(q, 0, c.mml), 0) << c.mml;
    EXPECT_EQ(events(q, 0),
              (std::vector<int32_t>{2, on(0, c.key, c.vel), 1, c.len, 2, off(0, c.key, c.vel)}))
        << c.mml;
  }
}

TEST_F(Mml, RestsTempoAndPrograms) {
  struct Case {
    const char* mml;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {"r", {1, 48}},
      {"r8 r", {1, 24, 1, 72}},
      {"t60", {4, 60}},
      {"T", {4, 120}},
      {"t0 t", {4, 120}},  // a tempo below 1 is ignored
      {"@", {2, 0xC0}},
      {"@5", {2, 0xC0 | 5 << 8}},
      {"@300", {2, 0xC0 | 127 << 8}},
      {"c4;d", {2, on(0, 60), 1, 48, 2, off(0, 60)}},  // the rest of the string is cut
      {"r x d", {1, 48}},
      {"", {}},
  };
  for (const Case& c : cases) {
    VPlay* q = vOpenPlay16(8);
    ASSERT_EQ(VPlay_mml(q, 0, c.mml), 0) << c.mml;
    EXPECT_EQ(events(q, 0), c.want) << c.mml;
  }
}

TEST_F(Mml, TrackNineIsChannelNine) {
  ASSERT_EQ(VPlay_mml(p, 9, "e @3"), 0);
  EXPECT_EQ(events(p, 9), (std::vector<int32_t>{2, 0x99 | 64 << 8 | 63 << 16, 1, 48, 2,
                                                0x89 | 64 << 8 | 63 << 16, 2, 0xC9 | 3 << 8}));
}

TEST_F(Mml, AppendingContinuesTheTrack) {
  ASSERT_EQ(VPlay_mml(p, 2, "o5 l8 c"), 0);
  ASSERT_EQ(VPlay_mml(p, 2, "d"), 0);  // octave and length carry over
  EXPECT_EQ(events(p, 2), (std::vector<int32_t>{2, on(2, 72), 1, 24, 2, off(2, 72),  //
                                                2, on(2, 74), 1, 48, 2, off(2, 74)}));
  EXPECT_EQ(p->tracks[2].endTime, 48);
}

TEST_F(Mml, AnElementThatDoesNotFitIsNotAppended) {
  VPlay* q = vOpenPlay16(5);
  // c and r take four events; d needs three more, so it and e are left out.
  EXPECT_EQ(VPlay_mml(q, 0, "c r o5 d e"), -1);
  EXPECT_EQ(events(q, 0), (std::vector<int32_t>{2, on(0, 60), 1, 48, 2, off(0, 60), 1, 96}));
  EXPECT_EQ(q->tracks[0].endTime, 96);
  EXPECT_EQ(q->tracks[0].octave, 5);   // what came before the element took effect
  EXPECT_EQ(VPlay_mml(q, 0, "r"), 0);  // one event still fits
  EXPECT_EQ(VPlay_mml(q, 0, "t"), -1);
  EXPECT_EQ(q->tracks[0].used, 10);
  EXPECT_EQ(VPlay_mml(q, 1, "c r"), 0);  // other tracks have their own room
}

TEST_F(Mml, BadCallsAreIgnored) {
  EXPECT_EQ(VPlay_mml(p, 16, "c"), -1);
  EXPECT_EQ(VPlay_mml(p, -1, "c"), -1);
  EXPECT_EQ(VPlay_mml(nullptr, 0, "c"), -1);
  for (int i = 0; i < 16; i++) EXPECT_EQ(p->tracks[i].used, 0);
  VPlay_run(nullptr);
}

TEST_F(Mml, RunWithNothingAppendedReturnsAtOnce) {
  VPlay_run(p);
  EXPECT_TRUE(rec.sent.empty());
  EXPECT_TRUE(rec.sleeps.empty());
  EXPECT_EQ(p->now, 0);
}

// Tempo 1250 makes a tick a millisecond.
TEST_F(Mml, TracksAreMergedInTimeOrder) {
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 c4 d8"), 0);
  ASSERT_EQ(VPlay_mml(p, 1, "@7 l8 e r g"), 0);
  VPlay_run(p);
  using Sent = std::vector<std::pair<int32_t, uint32_t>>;
  EXPECT_EQ(rec.sent, (Sent{{0, uint32_t(on(0, 60))},
                            {0, 0xC1 | 7 << 8},
                            {0, uint32_t(on(1, 64))},
                            {24, uint32_t(off(1, 64))},
                            {48, uint32_t(off(0, 60))},  // track 0 first in a burst
                            {48, uint32_t(on(0, 62))},
                            {48, uint32_t(on(1, 67))},
                            {72, uint32_t(off(0, 62))},
                            {72, uint32_t(off(1, 67))}}));
  EXPECT_EQ(rec.sleeps, (std::vector<int32_t>{24, 24, 24}));
  EXPECT_EQ(p->now, 72);
  EXPECT_EQ(rec.flushes, 1);
  VPlay_run(p);  // a second run has nothing left to play
  EXPECT_EQ(rec.sent.size(), 9u);
  EXPECT_EQ(rec.sleeps.size(), 3u);
}

// Sleeps are at most 24 ticks, truncated to whole milliseconds; a tempo
// change holds for every track.
TEST_F(Mml, SleepsFollowTheTempo) {
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 r4 t625 r4"), 0);
  ASSERT_EQ(VPlay_mml(p, 1, "r4 r8 r16"), 0);
  VPlay_run(p);
  EXPECT_EQ(rec.sleeps, (std::vector<int32_t>{24, 24, 48, 24, 24}));
  EXPECT_DOUBLE_EQ(p->msPerTick, 2.0);

  VPlay* q = vOpenPlay16(8);
  q->hmo = &recMidi;
  rec = Recorder{};
  rec.play = q;
  ASSERT_EQ(VPlay_mml(q, 0, "t4800 r4"), 0);  // 24 ticks are 6.25 ms
  VPlay_run(q);
  EXPECT_EQ(rec.sleeps, (std::vector<int32_t>{6, 6}));
}

TEST_F(Mml, AppendingAfterARunPlaysOnlyTheNewMusic) {
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 c"), 0);
  VPlay_run(p);
  ASSERT_EQ(p->now, 48);
  rec.sent.clear();
  rec.sleeps.clear();
  ASSERT_EQ(VPlay_mml(p, 0, "d"), 0);
  // Track 1's music starts at 0, behind the clock: it plays at once until
  // its times catch up.
  ASSERT_EQ(VPlay_mml(p, 1, "e e"), 0);
  VPlay_run(p);
  using Sent = std::vector<std::pair<int32_t, uint32_t>>;
  EXPECT_EQ(rec.sent, (Sent{{48, uint32_t(on(0, 62))},
                            {48, uint32_t(on(1, 64))},
                            {48, uint32_t(off(1, 64))},
                            {48, uint32_t(on(1, 64))},
                            {96, uint32_t(off(0, 62))},
                            {96, uint32_t(off(1, 64))}}));
  EXPECT_EQ(p->now, 96);
}

// An effect keeps its own settings and tempo whatever the music's; a new
// effect on its track releases the one still playing, and VPlay_stop every
// note, each at the player's clock.
TEST_F(Mml, EffectsPlayOverTheMusic) {
  ASSERT_EQ(VPlay_mml(p, 0, "t1250 o2 v90 c1"), 0);  // 192 ms
  VPlay_start(p);
  EXPECT_EQ(VPlay_isPlaying(p), 1);
  ASSERT_EQ(VPlay_now(p, 15, "o5 c8 d8"), 0);  // tempo 120: 250 ms each
  while (VPlay_isPlaying(p)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  awaitSent(5);  // the music's two, the effect's C, its end, D
  ASSERT_EQ(VPlay_now(p, 15, "e2"), 0);
  awaitSent(7);  // D cut short, E
  VPlay_stop(p);
  std::vector<std::pair<int64_t, uint32_t>> fx;
  for (auto [ms, msg] : rec.timed)
    if ((msg & 0x0F) == 15) fx.emplace_back(ms, msg);
  ASSERT_EQ(fx.size(), 6u);
  EXPECT_EQ(fx[0].second, uint32_t(on(15, 72)));
  EXPECT_EQ(fx[1], std::make_pair(fx[0].first + 250, uint32_t(off(15, 72))));
  EXPECT_EQ(fx[2], std::make_pair(fx[0].first + 250, uint32_t(on(15, 74))));
  EXPECT_EQ(fx[3].second, uint32_t(off(15, 74)));
  EXPECT_LT(fx[3].first, fx[2].first + 250);  // cut short by the next effect
  EXPECT_EQ(fx[4], std::make_pair(fx[3].first, uint32_t(on(15, 64))));
  EXPECT_EQ(fx[5].second & 0xFFF0, uint32_t(0x80 | 64 << 8));  // released by the stop,
  EXPECT_LT(fx[5].first, fx[4].first + 1000);                    // long before its end
  EXPECT_EQ(rec.timed.front(), std::make_pair(int64_t(0), uint32_t(on(0, 36, 90))));
  EXPECT_EQ(rec.timed[1].second, uint32_t(on(15, 72)));
  EXPECT_EQ(VPlay_isPlaying(p), 0);
}

}  // namespace
