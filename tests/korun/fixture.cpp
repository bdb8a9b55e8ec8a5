#include "fixture.h"

#include <stdlib.h>

#include <algorithm>

namespace fs = std::filesystem;

void KorunDir::SetUp() {
  char pattern[] = "/tmp/korun-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root = pattern;
  work = root / "work";
  io = root / "io";
  wrap = root / "wrap";
  fs::create_directories(work / "cache");
  fs::create_directories(io);
  fs::create_directories(wrap);
  writeText(wrap / "kox0", "#!/bin/sh\necho call >> '" + (root / "kox0-calls").string() + "'\nexec '" KOX0_EXE
                           "' \"$@\"\n");
  fs::permissions(wrap / "kox0", fs::perms::owner_all);
}

void KorunDir::TearDown() { fs::remove_all(root); }

ChildResult KorunDir::korun(const std::vector<std::string>& args) {
  std::vector<std::string> argv{KORUN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return runChild({work, argv, wrap.string(), ""}, io);
}

ChildResult KorunDir::run(const std::vector<std::string>& argv, const std::string& input) {
  return runChild({work, argv, "", input}, io);
}

int KorunDir::kox0Calls() const {
  std::string calls = readText(root / "kox0-calls");
  return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
}

void KorunDir::write(const std::string& name, const std::string& text) const { writeText(work / name, text); }

std::string KorunDir::read(const std::string& name) const { return readText(work / name); }

std::vector<std::string> KorunDir::entries(const fs::path& dir) const {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
