// kox0 FILE: a file in crepl's loose form as a C program on standard output.
// The file is normalised as one text and wrapped in crepl's program frame:
// its ";//1" lines also stand at file scope, and a #line marker names FILE so
// that gcc points at the file's own lines. Status 0 only when the whole
// program was written.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/info_option.h"
#include "translate/frame.h"
#include "translate/normalize.h"

namespace {

bool readFile(const char* path, std::string& text) {
  FILE* f = fopen(path, "r");
  if (!f) return false;
  char chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// The name in a #line marker is a C string literal.
std::string markerName(std::string_view path) {
  std::string name;
  for (unsigned char c : path) {
    if (c == '"' || c == '\\') {
      name += '\\';
      name += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char octal[8];
      snprintf(octal, sizeof octal, "\\%03o", c);
      name += octal;
    } else {
      name += static_cast<char>(c);
    }
  }
  return name;
}

// The normaliser reports a syntax error on standard output and ends the
// process. Standard output points at standard error for the call, so the
// message reaches the console and never the C.
bool normalizeReportingOnStderr(const std::string& text, std::string& normal) {
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  if (saved < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return false;
  char* result = normalizeSource(text.c_str());
  fflush(stdout);
  bool restored = dup2(saved, STDOUT_FILENO) >= 0;
  close(saved);
  normal = result;
  free(result);
  return restored;
}

}  // namespace

constexpr const char* kUsage =
    "usage: kox0 FILE\n"
    "  Writes FILE, in crepl's loose form, as a C program on standard output:\n"
    "  normalised, in crepl's program frame, with #line markers naming FILE.\n"
    "  --help, -h  this text;  --version, -v  the version\n";

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, "kox0", kUsage)) return 0;
  if (argc < 2) {
    printUsageLine(kUsage);
    return 1;
  }
  const char* path = argv[1];
  std::string text;
  if (!readFile(path, text)) {
    fprintf(stderr, "kox0: cannot read %s: %s\n", path, strerror(errno));
    return 1;
  }
  // The normaliser sees a zero-terminated text; a zero byte would silently
  // cut the file short.
  if (size_t zero = text.find('\0'); zero != std::string::npos) {
    fprintf(stderr, "kox0: %s: a zero byte at offset %zu\n", path, zero);
    return 1;
  }
  std::string normal;
  if (!normalizeReportingOnStderr(text, normal)) {
    fprintf(stderr, "kox0: cannot redirect standard output: %s\n", strerror(errno));
    return 1;
  }
  const std::string name = markerName(path);
  const std::string program = programFrame(normal, {{name, normal}});
  if (fwrite(program.data(), 1, program.size(), stdout) != program.size() || fflush(stdout) != 0) {
    fprintf(stderr, "kox0: cannot write the C program: %s\n", strerror(errno));
    return 1;
  }
  return 0;
}
