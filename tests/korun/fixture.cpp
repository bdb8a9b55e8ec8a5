/*
 * Children run inside work, while the wrapper and its call log sit beside it, so a listing of work
 * shows only what the test and the programs leave there. Only korun() puts the wrapper on PATH;
 * run() passes no PATH change, so a kox0 started through it is not counted.
 */
#include "fixture.h"

#include <algorithm>

namespace fs = std::filesystem;

void KorunDir::SetUp() {
  work = root / "work";
  wrap = root / "wrap";
  fs::create_directories(work / "cache");
  fs::create_directories(wrap);
  // exec keeps the real kox0's exit status, and "$@" keeps a name with blanks one argument.
  writeFile(wrap / "kox0", "#!/bin/sh\necho call >> '" + (root / "kox0-calls").string() +
                               "'\nexec '" KOX0_EXE "' \"$@\"\n");
  fs::permissions(wrap / "kox0", fs::perms::owner_all);
}

ChildResult KorunDir::korun(const std::vector<std::string>& args) {
  std::vector<std::string> argv{KORUN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return runChild({.argv = argv, .dir = work, .env = {{"PATH", pathWith(wrap)}}});
}

ChildResult KorunDir::run(const std::vector<std::string>& argv, const std::string& input) {
  return runChild({.argv = argv, .input = input, .dir = work});
}

int KorunDir::kox0Calls() const {
  std::string calls = readFile(root / "kox0-calls");
  return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
}

void KorunDir::write(const std::string& name, const std::string& text) const {
  writeFile(work / name, text);
}

std::string KorunDir::read(const std::string& name) const {
  return readFile(work / name);
}

std::vector<std::string> KorunDir::entries(const fs::path& dir) const {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // directory_iterator promises no order, and tests compare with literal lists.
  std::sort(names.begin(), names.end());
  return names;
}
