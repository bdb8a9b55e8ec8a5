// The fixed files of the working folder: a user's own tmp.c, tmp.exe or
// tmp_map.txt survives korun and crepl byte for byte, and nothing is written
// through a link planted under those names or under kox0hist.c.
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

const std::string kMine = "// mine\nint main(void) { return 0; }\n";

std::string userFileMessage(const std::string& prefix, const std::string& name) {
  return prefix + name +
         " is not a file that crepl or korun wrote, so it is kept as it is: rename or move it, "
         "then try again\n";
}

std::string linkMessage(const std::string& prefix, const std::string& name) {
  return prefix + name +
         " is a symbolic link, and nothing is written through one: remove the link, then try "
         "again\n";
}

struct Tool {
  std::string name, prefix;
  Strings names;  // the files it writes in the folder
};

const Tool kTools[] = {{"korun", "korun: ", {"tmp.c", "tmp_map.txt"}},
                       {"crepl", "", {"tmp.c", "tmp.exe", "tmp_map.txt"}}};

}  // namespace

class WorkFiles : public KorunDir {
 protected:
  // One build of "pr 7" by the tool in the working folder.
  ChildResult build(const Tool& tool) {
    if (tool.name == "korun") return korun({"a.c"});
    return run({CREPL_EXE}, "pr 7\n");
  }
  std::string builtOutput(const Tool& tool) const {
    return tool.name == "korun" ? "7" : "1ko>7\n1ko>";
  }
  std::string refusedOutput(const Tool& tool) const {
    return tool.name == "korun" ? "" : "1ko>\n1ko>";
  }
};

// Refused with one line, nothing else changes; once the file is moved away
// the same build works, and the files it wrote are its own to replace.
TEST_F(WorkFiles, AUsersOwnFileIsKeptAndNamed) {
  write("a.c", "pr 7;\n");
  for (const Tool& tool : kTools) {
    for (const std::string& name : tool.names) {
      SCOPED_TRACE(tool.name + " " + name);
      write(name, kMine);
      const Strings before = entries(work);
      ChildResult refused = build(tool);
      EXPECT_EQ(refused.err, userFileMessage(tool.prefix, name));
      EXPECT_EQ(refused.out, refusedOutput(tool));
      EXPECT_EQ(read(name), kMine);
      EXPECT_EQ(entries(work), before);

      fs::rename(work / name, work / "mine");
      ChildResult built = build(tool);
      EXPECT_EQ(built.out, builtOutput(tool));
      ChildResult again = build(tool);
      EXPECT_EQ(again.out, builtOutput(tool)) << again.err;
      fs::remove(work / "mine");
      fs::remove(work / "cache/a.c");  // korun builds, and writes, every time
    }
  }
}

// The record knows the file as it was written: one edited afterwards, or
// put in its place, is the user's. An empty file holds nothing to lose.
TEST_F(WorkFiles, AFileChangedAfterTheBuildIsTheUsers) {
  ASSERT_EQ(run({CREPL_EXE}, "pr 1\n").out, "1ko>1\n1ko>");
  std::string program = read("tmp.c");
  write("tmp.c", program + "// my change\n");
  ChildResult edited = run({CREPL_EXE}, "pr 2\n");
  EXPECT_EQ(edited.err, userFileMessage("", "tmp.c"));
  EXPECT_EQ(read("tmp.c"), program + "// my change\n");

  write("tmp.c", "");
  fs::remove(work / "tmp_map.txt");
  fs::copy_file(work / "tmp.exe", work / "copy.exe");
  fs::rename(work / "copy.exe", work / "tmp.exe");  // the same bytes, another file
  ChildResult replaced = run({CREPL_EXE}, "pr 3\n");
  EXPECT_EQ(replaced.err, userFileMessage("", "tmp.exe"));
  fs::remove(work / "tmp.exe");
  EXPECT_EQ(run({CREPL_EXE}, "pr 4\n").out, "1ko>4\n1ko>");
}

// A link under each name, to a file and dangling: named, never followed,
// and the target neither written nor made.
TEST_F(WorkFiles, LinksAreNamedAndNeverWrittenThrough) {
  write("a.c", "pr 7;\n");
  write("target", "keep\n");
  struct Case {
    std::string tool, name, typed;
  } cases[] = {
      {"korun", "tmp.c", ""},
      {"korun", "tmp_map.txt", ""},
      {"crepl", "tmp.c", "pr 7\n"},
      {"crepl", "tmp.exe", "pr 7\n"},
      {"crepl", "tmp_map.txt", "pr 7\n"},
      {"crepl", "kox0hist.c", ";pr 7\n"},
  };
  for (const Case& c : cases) {
    for (const char* to : {"target", "made-by-a-link"}) {
      SCOPED_TRACE(c.tool + " " + c.name + " -> " + to);
      fs::remove(work / c.name);  // an empty tmp.c that the lock made
      fs::create_symlink(to, work / c.name);
      ChildResult r = c.tool == "korun" ? korun({"a.c"}) : run({CREPL_EXE}, c.typed);
      EXPECT_EQ(r.err, linkMessage(c.tool == "korun" ? "korun: " : "", c.name));
      EXPECT_EQ(read("target"), "keep\n");
      EXPECT_FALSE(fs::exists(work / "made-by-a-link"));
      EXPECT_TRUE(fs::is_symlink(work / c.name));
      fs::remove(work / c.name);
    }
  }
  EXPECT_EQ(kox0Calls(), 0);
}
