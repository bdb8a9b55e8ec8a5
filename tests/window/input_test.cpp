// Keys and the mouse read back through the input calls: one session played
// into a real X server with xdotool and headless through a VESK_INPUT
// script, into the same probe, which must log the same. F12 makes the
// probe log what is held and where the pointer is; the session goes on
// only when the probe has done so (xdotool waits for the log, the script
// syncs), so the log does not depend on timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vesk.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/window/xserver.h"

namespace {

enum Kind { Key, Down, Up, Move, Leave, Press, Release, Click, FocusOut };

struct Step {
  Kind kind;
  const char* arg;  // a key as VESK_INPUT names it, or a button
  int x, y;
};

// clang-format off
const Step session[] = {
    {Leave, "", 0, 0},
    {Key, "x", 0, 0}, {Key, "B", 0, 0}, {Key, "7", 0, 0}, {Key, "Space", 0, 0},
    {Key, "Enter", 0, 0}, {Key, "Backspace", 0, 0}, {Key, "Tab", 0, 0},
    {Key, "Up", 0, 0}, {Key, "Down", 0, 0}, {Key, "Left", 0, 0}, {Key, "Right", 0, 0},
    {Key, "Home", 0, 0}, {Key, "End", 0, 0}, {Key, "PageUp", 0, 0}, {Key, "PageDown", 0, 0},
    {Key, "Insert", 0, 0}, {Key, "Delete", 0, 0}, {Key, "F1", 0, 0}, {Key, "F11", 0, 0},
    {Key, "F12", 0, 0},
    // Held keys; a letter is held whatever the case it was pressed in.
    {Down, "a", 0, 0}, {Down, "Shift", 0, 0}, {Key, "F12", 0, 0},
    {Up, "Shift", 0, 0}, {Key, "F12", 0, 0}, {Up, "a", 0, 0},
    {Down, "Shift", 0, 0}, {Down, "a", 0, 0}, {Up, "Shift", 0, 0}, {Key, "F12", 0, 0},
    {Up, "a", 0, 0},
    // Losing the focus lets go of every key.
    {Down, "Left", 0, 0}, {Key, "F12", 0, 0}, {FocusOut, "", 0, 0}, {Key, "F12", 0, 0},
    {Up, "Left", 0, 0},
    // The pointer, buttons and clicks.
    {Move, "", 30, 40}, {Key, "F12", 0, 0},
    {Press, "left", 0, 0}, {Press, "right", 0, 0}, {Key, "F12", 0, 0},
    {Release, "left", 0, 0}, {Release, "right", 0, 0},
    {Click, "middle", 150, 100}, {Key, "F12", 0, 0},
    {Leave, "", 0, 0}, {Key, "F12", 0, 0},
    {Key, "Escape", 0, 0},
};
// clang-format on

// What the probe logs for the session in a window of pixels (%s: the
// positions (30, 40) and (150, 100) as the window reports them).
std::string expectedLog(const char* at1, const char* at2) {
  char text[2048];
  std::snprintf(text, sizeof text,
                "key 120\nkey 66\nkey 55\nkey 32\nkey 13\nkey 8\nkey 9\n"
                "key 256\nkey 257\nkey 258\nkey 259\nkey 260\nkey 261\nkey 262\nkey 263\n"
                "key 264\nkey 265\nkey 266\nkey 276\n"
                "key 277\nheld 0 0 0 0\nmouse -1 -1 0\n"
                "key 97\nkey 277\nheld 1 1 0 1\nmouse -1 -1 0\n"
                "key 277\nheld 1 1 0 0\nmouse -1 -1 0\n"
                "key 65\nkey 277\nheld 1 1 0 0\nmouse -1 -1 0\n"
                "key 258\nkey 277\nheld 0 0 1 0\nmouse -1 -1 0\n"
                "key 277\nheld 0 0 0 0\nmouse -1 -1 0\n"
                "key 277\nheld 0 0 0 0\nmouse %s 0\n"
                "key 277\nheld 0 0 0 0\nmouse %s 5\nclick 1 %s\nclick 3 %s\n"
                "key 277\nheld 0 0 0 0\nmouse %s 0\nclick 2 %s\n"
                "key 277\nheld 0 0 0 0\nmouse -1 -1 0\n"
                "key 27\n",
                at1, at1, at1, at1, at2, at2);
  return text;
}

const std::string pixelLog = expectedLog("30 40", "150 100");
const std::string cellLog = expectedLog("1 2", "9 6");

// The session as a VESK_INPUT script, an event every 10 ms, and a sync
// after each snapshot.
std::string sessionScript() {
  static const char* const names[] = {"key",   "down",    "up",    "move",    "leave",
                                      "press", "release", "click", "focusout"};
  std::string text = "# the input session\n";
  int ms = 20;
  for (const Step& s : session) {
    char line[80];
    if (s.kind == Move || s.kind == Click)
      std::snprintf(line, sizeof line, "%d %s %s %d %d\n", ms, names[s.kind], s.arg, s.x, s.y);
    else
      std::snprintf(line, sizeof line, "%d %s %s\n", ms, names[s.kind], s.arg);
    text += line;
    if (s.kind == Key && std::string(s.arg) == "F12") text += std::to_string(ms) + " sync\n";
    ms += 10;
  }
  return text;
}

// The key as xdotool names it.
std::string xKey(const std::string& key) {
  static const struct {
    const char *script, *x;
  } names[] = {{"Space", "space"},  {"Enter", "Return"},  {"Backspace", "BackSpace"},
               {"PageUp", "Prior"}, {"PageDown", "Next"}, {"Shift", "Shift_L"}};
  for (const auto& n : names)
    if (key == n.script) return n.x;
  return key;
}

int xButton(const std::string& b) {
  return b == "left" ? 1 : b == "middle" ? 2 : 3;
}

bool digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return runChild({.argv = args, .timeLimit = std::chrono::seconds(20)}).status == 0;
}

class InputSession : public testing::Test {
 protected:
  Child& start(const char* video, const char* input, std::vector<std::string> argv) {
    std::vector<EnvChange> env = {{"VESK_VIDEO", video}};
    env.push_back(input ? EnvChange{"VESK_INPUT", input} : EnvChange{"VESK_INPUT"});
    // In the test's folder: F12 there also saves a screenshot.
    probe.emplace(ChildRun{.argv = argv, .dir = dir.path, .env = env, .timeLimit = std::chrono::seconds(20)});
    return *probe;
  }
  std::string writeScript(const std::string& text) {
    writeFile(dir / "session.txt", text);
    return (dir / "session.txt").string();
  }
  // Lines of the probe's log that start with this text.
  int logged(const std::string& start) {
    std::istringstream log(probe->out());
    int n = 0;
    for (std::string line; std::getline(log, line);) n += line.rfind(start, 0) == 0;
    return n;
  }

  // Plays the session with xdotool into the window with this title;
  // snapshots counts the probe's snapshots so far.
  void playX11(const std::string& title, int* snapshots) {
    XWindowInfo w;
    for (int i = 0; i < 2000 && !w.id; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      w = findWindow(title);
    }
    ASSERT_NE(w.id, 0u) << "no window " << title;
    std::string id = std::to_string(w.id);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", id}));
    for (const Step& s : session) {
      std::string key = xKey(s.arg), button = std::to_string(xButton(s.arg));
      std::string x = std::to_string(s.x), y = std::to_string(s.y);
      switch (s.kind) {
        case Key:
          ASSERT_TRUE(xdotool({"key", key}));
          break;
        case Down:
          ASSERT_TRUE(xdotool({"keydown", key}));
          break;
        case Up:
          ASSERT_TRUE(xdotool({"keyup", key}));
          break;
        case Move:
          ASSERT_TRUE(xdotool({"mousemove", "--window", id, x, y}));
          break;
        case Leave:
          ASSERT_TRUE(xdotool({"mousemove", "700", "600"}));
          break;
        case Press:
          ASSERT_TRUE(xdotool({"mousedown", button}));
          break;
        case Release:
          ASSERT_TRUE(xdotool({"mouseup", button}));
          break;
        case Click:
          ASSERT_TRUE(xdotool({"mousemove", "--window", id, x, y, "click", button}));
          break;
        case FocusOut:
          ASSERT_EQ(runChild({.argv = {WMCLIENT, "unfocus"}}).status, 0);
          ASSERT_TRUE(xdotool({"windowfocus", "--sync", id}));
          break;
      }
      if (s.kind != Key || std::string(s.arg) != "F12") continue;
      ++*snapshots;
      for (int i = 0; i < 2000 && logged("mouse ") < *snapshots; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_EQ(logged("mouse "), *snapshots) << probe->out();
    }
  }

  TempDir dir;
  std::optional<Child> probe;
};

TEST_F(InputSession, KeysAndTheMouseOnX11) {
  ASSERT_TRUE(startXvfb());
  ASSERT_EQ(runChild({.argv = {WMCLIENT, "norepeat"}}).status, 0);
  start("x11", nullptr, {INPUT_PROBE});
  int snapshots = 0;
  playX11("input probe", &snapshots);
  playX11("input probe cells", &snapshots);
  ChildResult r = probe->finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, pixelLog + cellLog);
  // Each F12 also saved the window's last picture, named on standard error.
  int shots = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir.path)) {
    std::string name = f.path().filename().string();
    if (name.rfind("vesk-", 0) != 0) continue;
    shots++;
    // vesk-YYYYMMDD-HHMMSS.png, or -2.png and on within the same second
    std::string rest = name.size() >= 24 ? name.substr(20, name.size() - 24) : "?";
    EXPECT_TRUE(name.size() >= 24 && digits(name.substr(5, 8)) && name[13] == '-' &&
                digits(name.substr(14, 6)) && name.substr(name.size() - 4) == ".png" &&
                (rest.empty() || (rest[0] == '-' && digits(rest.substr(1)))))
        << name;
    EXPECT_NE(r.err.find("saved the screenshot " + name + "\n"), std::string::npos) << r.err;
    int w = 0, h = 0;
    EXPECT_FALSE(readPng(f.path().string(), &w, &h).empty()) << name;
  }
  EXPECT_EQ(shots, snapshots);
}

// Every window plays the script from its own opening; the probe in the
// language logs what the C one does.
TEST_F(InputSession, TheSameSessionHeadless) {
  std::string script = writeScript(sessionScript());
  for (std::vector<std::string> argv : {std::vector<std::string>{INPUT_PROBE},
                                        {INTERP, std::string(TESTS_WINDOW) + "/input_probe.vk"}}) {
    SCOPED_TRACE(argv.back());
    ChildResult r = start("headless", script.c_str(), argv).finish();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, pixelLog + cellLog);
    EXPECT_EQ(r.err, "");
  }
}

// Keys that wait in the queue come out once each and in order, also as the
// ring of 64 wraps over a session; a letter typed with Shift held is its
// capital. Each round queues its keys at once, then holds F1, F2, ... so
// that the program reads only when all of them are queued; sync lets the
// next round wait until it has.
TEST_F(InputSession, QueuedKeysComeOnceInOrderAsTheRingWraps) {
  std::string script = "0 down Shift\n0 key a\n0 key m\n0 key z\n0 up Shift\n0 key z\n";
  std::string want = "65\n77\n90\n122\n";
  for (int round = 0, letter = 0; round < 12; round++) {
    for (int i = 0; round > 0 && i < 5; i++, letter = (letter + 1) % 26) {
      script += "0 key " + std::string(1, char('a' + letter)) + "\n";
      want += std::to_string('a' + letter) + "\n";
    }
    script += "0 down F" + std::to_string(round + 1) + "\n0 sync\n";
    want += std::to_string(VKey_F1 + round) + "\n";
  }
  writeFile(dir / "keys.vk",
            "w = vOpenWin(8, 8, \"keys\");\n"
            "for (r = 0; r < 12; r++) {\n"
            "  f = VKey_F1 + r;\n"
            "  for (; vKeyDown(w, f) == 0;) { vWait(1); }\n"
            "  for (k = vInkey(w); k != 0; k = vInkey(w)) { print k; }\n"
            "}\n");
  ChildResult r =
      start("headless", writeScript(script).c_str(), {INTERP, (dir / "keys.vk").string()}).finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.err, "");
}

TEST_F(InputSession, AScriptEventComesAtItsTime) {
  std::string script = writeScript("400 key q\n");
  ChildResult r = start("headless", script.c_str(), {INPUT_PROBE, "timing"}).finish();
  ASSERT_EQ(r.status, 0);
  int key = 0, ms = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "key %d after %d ms", &key, &ms), 2);
  EXPECT_EQ(key, 'q');
  EXPECT_GE(ms, 350);
}

// A FIFO with no writer, and a sparse file of 100 MB, for the variables
// that name files.
void specialFiles(const TempDir& dir) {
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  writeFile(dir / "100mb", "");
  std::filesystem::resize_file(dir / "100mb", 100'000'000);
}

// A script that cannot be used says so once and plays nothing; without
// VESK_INPUT no key is ever pressed.
TEST_F(InputSession, ABadScriptIsRefusedWithOneMessage) {
  const struct {
    const char* text;  // null: the file is named below
    const char* message;
  } cases[] = {
      {"10 key a\n20 jump\n", " line 2: no such event"},
      {"10 key a\n5 key b\n", " line 2: the time is before the line above's"},
      {"x key a\n", " line 1: the time is no number of milliseconds"},
      {"10 key Lefty\n", " line 1: no such key"},
      {"10 click left 5\n", " line 1: wrong number of words for the event"},
      {"10 press thumb\n", " line 1: no such button"},
      {"10 move -1 5\n", " line 1: a position is no pair of numbers"},
      {nullptr, ": cannot read it: No such file or directory"},
      // Only a regular file of a bounded size is read: a device is never
      // read without end, a FIFO never waited on.
      {nullptr, ": cannot read it: it is no regular file"},
      {nullptr, ": cannot read it: it is no regular file"},
      {nullptr, ": cannot read it: it is larger than 16 MiB"},
  };
  specialFiles(dir);
  std::string named[] = {(dir / "missing").string(), "/dev/zero", (dir / "fifo").string(),
                         (dir / "100mb").string()};
  const std::string* next = named;
  for (const auto& c : cases) {
    std::string script = c.text ? writeScript(c.text) : *next++;
    SCOPED_TRACE(script + c.message);
    ChildResult r = start("headless", script.c_str(), {INPUT_PROBE, "timing"}).finish();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no key\n");
    EXPECT_EQ(r.err, "VESK_INPUT " + script + c.message + "; no input is played\n");
  }
  ChildResult r = start("headless", nullptr, {INPUT_PROBE, "timing"}).finish();
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no key\n");
  EXPECT_EQ(r.err, "");
}

// Without a font (or without FreeType) the first text says so once on
// standard error, and no text is drawn.
TEST(DrawTextWithoutAFont, SaysSoOnceAndDrawsNothing) {
  TempDir dir;
  writeFile(
      dir / "prog.vk",
      "w = vOpenWin(40, 20, \"no font\");\n"
      "printf(\"%d %d\\n\", vDrawText(w, 0, 0, \"ab\", 255), vDrawText(w, 0, 0, \"c\", 255));\n"
      "vWait(0);\n");
  ChildResult r = runChild({.argv = {INTERP, (dir / "prog.vk").string()},
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_FRAMES", dir.path.string()},
                                    {"VESK_FONT", (dir / "missing.ttf").string()}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0 0\n");
  EXPECT_EQ(r.err, "vDrawText: no font: " + (dir / "missing.ttf").string() +
                       " cannot be read as a font (VESK_FONT names another); no text is drawn\n");
  int w = 0, h = 0;
  EXPECT_EQ(readPng(dir / "win0-000001.png", &w, &h), std::vector<uint32_t>(40 * 20, 0));
}

// A font is read only from a regular file: a FIFO is never waited on, a
// device never read; a large file is no font.
TEST(DrawTextWithoutAFont, SpecialFilesAreNoFont) {
  TempDir dir;
  specialFiles(dir);
  writeFile(dir / "prog.vk", "w = vOpenWin(40, 20, \"no font\");\nprint vDrawText(w, 0, 0, \"ab\", 255);\n");
  const struct {
    std::string path, says;
  } cases[] = {
      {"/dev/zero", ": it is no regular file"},
      {(dir / "fifo").string(), ": it is no regular file"},
      {(dir / "100mb").string(), " cannot be read as a font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ChildResult r = runChild({.argv = {INTERP, (dir / "prog.vk").string()},
                              .env = {{"VESK_VIDEO", "headless"}, {"VESK_FONT", c.path}},
                              .timeLimit = std::chrono::seconds(20)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.err, "vDrawText: no font: " + c.path + c.says +
                         " (VESK_FONT names another); no text is drawn\n");
  }
}

// A window that the user closes reads as 0 until the program has been told
// (here by VWin_isClose); then the calls stop the run.
TEST_F(InputSession, AWindowTheUserClosedIsAnErrorOnlyOnceTheProgramKnows) {
  ASSERT_TRUE(startXvfb());
  writeFile(dir / "prog.vk",
            "w = vOpenWin(40, 30, \"closed by the user\");\n"
            "for (; VWin_isClose(w) == 0;) {\n"
            "  vWait(5);\n"
            "}\n"
            "print vInkey(w);\n");
  // The loop above sees the close only through VWin_isClose; the line
  // below reads the state without being told.
  writeFile(dir / "unseen.vk",
            "w = vOpenWin(40, 30, \"closed by the user\");\n"
            "for (n = 0; vMouseX(w) == -1; n++) {\n"
            "}\n"
            "printf(\"%d %d\\n\", vInkey(w), vMouseX(w));\n"
            "print VWin_isClose(w);\n"
            "print vInkey(w);\n");
  for (const char* name : {"prog.vk", "unseen.vk"}) {
    SCOPED_TRACE(name);
    start("x11", nullptr, {INTERP, (dir / name).string()});
    XWindowInfo w;
    for (int i = 0; i < 2000 && !w.id; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      w = findWindow("closed by the user");
    }
    ASSERT_NE(w.id, 0u);
    ASSERT_TRUE(xdotool({"mousemove", "700", "600"}));
    ASSERT_TRUE(sendDeleteWindow("closed by the user"));
    ChildResult r = probe->finish();
    EXPECT_EQ(r.status, 1);
    if (std::string(name) == "prog.vk")
      EXPECT_EQ(r.out, "runtime error : vInkey of a closed window (line 5)\n");
    else
      EXPECT_EQ(r.out, "0 0\n1\nruntime error : vInkey of a closed window (line 6)\n");
  }
}

// The examples that read the input play their recorded sessions (those
// that make the README's pictures) headless to the end.
TEST(InputExamples, TheTypewriterForKorunTypesItsSession) {
  TempDir dir;
  std::filesystem::create_directory(dir / "cache");
  ChildResult r = runChild({.argv = {KORUN, std::string(EXAMPLES) + "/typewriter.c"},
                            .dir = dir.path,
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_INPUT", std::string(DOCS_IMAGES) + "/typewriter.input"}},
                            .timeLimit = std::chrono::seconds(60)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Hello, korun!\nTyped keys.\n");
}

TEST(InputExamples, SnakeEatsTheApplesOfItsSession) {
  ChildResult r = runChild({.argv = {INTERP, std::string(EXAMPLES) + "/snake.vk"},
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_MIDI", "none"},
                                    {"VESK_INPUT", std::string(DOCS_IMAGES) + "/snake.input"}},
                            .timeLimit = std::chrono::seconds(60)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "score 6\n");
}

// Both games steer straight up into the top wall. A field left with the
// first game's cells would end the second one at its invisible tail, three
// cells lower; the crash glyph (red) must stand just below the wall.
TEST(InputExamples, SnakeSecondGameStartsOnAnEmptyField) {
  TempDir dir;
  writeFile(dir.path / "two.input",
            "0 key Up\n10 sync\n3000 key Enter\n3010 sync\n3020 key Up\n3030 sync\n"
            "8000 key Escape\n");
  ChildResult r = runChild({.argv = {INTERP, std::string(EXAMPLES) + "/snake.vk"},
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_MIDI", "none"},
                                    {"VESK_FRAMES", dir.path.string()},
                                    {"VESK_INPUT", (dir.path / "two.input").string()}},
                            .timeLimit = std::chrono::seconds(60)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "score 0\n");
  std::filesystem::path last;
  for (const auto& f : std::filesystem::directory_iterator(dir.path))
    if (f.path().extension() == ".png" && f.path() > last) last = f.path();
  int w = 0, h = 0;
  std::vector<uint32_t> px = readPng(last, &w, &h);
  ASSERT_EQ(w, 24 * 16);
  auto redIn = [&](int cx, int cy) {
    for (int y = cy * 16; y < cy * 16 + 16; y++)
      for (int x = cx * 16; x < cx * 16 + 16; x++)
        if (px[y * w + x] == 0xFF0000) return true;
    return false;
  };
  EXPECT_TRUE(redIn(6, 2));
  EXPECT_FALSE(redIn(6, 5));
}

// Breakout draws its bricks, paddle and ball from the sprite sheet beside
// it (the path is relative: it runs from the project's folder, as the
// README says) and prints its score at Escape.
TEST(InputExamples, BreakoutDrawsFromItsSpriteSheetAndScores) {
  TempDir dir;
  writeFile(dir / "end.input", "5000 key Escape\n");
  ChildResult r = runChild({.argv = {INTERP, "examples/breakout.vk"},
                            .dir = std::filesystem::path(EXAMPLES).parent_path(),
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_MIDI", "none"},
                                    {"VESK_FRAMES", dir.path.string()},
                                    {"VESK_INPUT", (dir / "end.input").string()}},
                            .timeLimit = std::chrono::seconds(60)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.size() > 7 && r.out.rfind("score ", 0) == 0 && r.out[6] != '0' &&
              digits(r.out.substr(6, r.out.size() - 7)) && r.out.back() == '\n')
      << r.out;
  int w = 0, h = 0;
  std::vector<uint32_t> first = readPng((dir / "win0-000001.png").string(), &w, &h);
  ASSERT_EQ(w, 320);
  EXPECT_EQ(first[31 * w + 5], 0xDC3C3Cu);        // inside the first red brick
  EXPECT_EQ(first[(30 + 4 * 12 + 1) * w + 5], 0xDC3C3Cu);  // and the fifth row's
  EXPECT_EQ(first[(30 + 1 * 12 + 1) * w + 5], 0xEB9628u);  // the second row is orange
  EXPECT_EQ(first[223 * w + 160], 0xC8D2E6u);     // the paddle
}

// Paint runs until its window is closed: the session's red walls must
// reach a frame, drawn in the colour that the key 2 took.
TEST(InputExamples, PaintDrawsTheStrokesOfItsSession) {
  TempDir dir;
  Child paint({.argv = {INTERP, std::string(EXAMPLES) + "/paint.vk"},
               .env = {{"VESK_VIDEO", "headless"},
                       {"VESK_FRAMES", dir.path.string()},
                       {"VESK_INPUT", std::string(DOCS_IMAGES) + "/paint.input"}}});
  bool walls = false;
  for (int i = 0; i < 2000 && !walls && !paint.ended(); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::path newest;
    for (const auto& f : std::filesystem::directory_iterator(dir.path))
      if (f.path() > newest) newest = f.path();
    int w = 0, h = 0;
    std::vector<uint32_t> px = newest.empty() ? std::vector<uint32_t>() : readPng(newest, &w, &h);
    walls =
        w == 400 && h == 300 && px[200 * 400 + 80] == 0xE03030 && px[200 * 400 + 180] == 0xE03030;
  }
  EXPECT_TRUE(walls);
  paint.signal(SIGKILL);
  EXPECT_EQ(paint.finish().out, "");
}

}  // namespace
