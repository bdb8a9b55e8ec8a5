#include "translate/workfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "translate/buildfiles.h"
#include "translate/frame.h"

namespace {

constexpr const char* kRecord = ".tmp_made";

// What identifies one state of a file: an edit changes the time or the size,
// a file put in its place has another inode.
std::string identity(const struct stat& st) {
  char text[128];
  snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld",
           static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
           static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
           st.st_mtim.tv_nsec);
  return text;
}

// name -> identity, one "name identity" line each.
std::map<std::string, std::string> readRecord() {
  std::map<std::string, std::string> record;
  FILE* f = fopen(kRecord, "r");
  if (!f) return record;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    char* blank = strchr(line, ' ');
    if (!blank) continue;
    line[strcspn(line, "\n")] = '\0';
    record[std::string(line, blank)] = blank + 1;
  }
  fclose(f);
  return record;
}

// Programs that crepl and kox0 write all begin with the frame's head, so a
// tmp.c left by an earlier version that kept no record is still known.
bool holdsAFramedProgram(const char* name) {
  const std::string_view head = frameHead();
  std::string start(head.size(), '\0');
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  size_t n = fread(start.data(), 1, start.size(), f);
  fclose(f);
  return n == head.size() && start == head;
}

}  // namespace

bool workFilesWritable(const char* prefix, std::initializer_list<const char*> ours,
                       std::initializer_list<const char*> kept) {
  const std::map<std::string, std::string> record = readRecord();
  auto link = [&](const char* name, const struct stat& st) {
    if (!S_ISLNK(st.st_mode)) return false;
    fprintf(stderr,
            "%s%s is a symbolic link, and nothing is written through one: remove the link, then "
            "try again\n",
            prefix, name);
    return true;
  };
  struct stat st;
  for (const char* name : ours) {
    if (lstat(name, &st) != 0) continue;
    if (link(name, st)) return false;
    // Other kinds (a folder) meet their error when they are written.
    if (!S_ISREG(st.st_mode) || st.st_size == 0) continue;
    auto entry = record.find(name);
    if (entry != record.end() ? entry->second == identity(st)
                              : std::strcmp(name, "tmp.c") == 0 && holdsAFramedProgram(name))
      continue;
    fprintf(stderr,
            "%s%s is not a file that crepl or korun wrote, so it is kept as it is: rename or move "
            "it, then try again\n",
            prefix, name);
    return false;
  }
  for (const char* name : kept) {
    if (lstat(name, &st) == 0 && link(name, st)) return false;
  }
  return true;
}

void recordWorkFiles(std::initializer_list<const char*> names) {
  std::map<std::string, std::string> record = readRecord();
  for (const char* name : names) {
    struct stat st;
    if (lstat(name, &st) == 0 && S_ISREG(st.st_mode)) {
      record[name] = identity(st);
    } else {
      record.erase(name);
    }
  }
  std::string text;
  for (const auto& [name, id] : record) text += name + " " + id + "\n";
  // Renamed into place, so the record is whole and never written through a
  // link. A record that cannot be written only costs a question next time.
  std::string temp = writeTempFile(".", kRecord, text);
  if (!temp.empty() && rename(temp.c_str(), kRecord) != 0) unlink(temp.c_str());
}
