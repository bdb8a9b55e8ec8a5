/* korun's cached run, before the C library starts.
 *
 * The executable's entry point is korunStart. While the source is byte for
 * byte its copy in ./cache, the cached executable is there and the entry's
 * key still finds the tools as they were (korun/toolchain.h), it runs that
 * executable at once, as korun's main would: holding the cache folder's
 * lock shared (translate/buildfiles.h) from reading the copy to the start,
 * and with the environment of translate/selfdir.h. Starting the C library
 * first would cost more than the rest of a cached run. In every other case, and when anything here
 * does not go as planned, it hands the untouched process start to the C
 * library, whose main then checks, builds and reports as always.
 *
 * Only system calls and this file's own helpers run here: no thread
 * pointer, no stack protector and no function of the C library exist yet.
 * The build compiles the file freestanding and uninstrumented.
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include "korun/stamp.h"

/* As in korun.cpp: the source and the copy compared, and the longest
 * argument (the name buffer holds "cache/", the argument and a zero). */
#define ContentMax (16L * 1024 * 1024)
#define NameBuffer 1024
#define ArgumentMax (NameBuffer - (long)sizeof "cache/")
#define EnvMax 65536
#define KeyMax 65536
#define EINTR 4

static long sys(long n, long a, long b, long c) {
  long r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return r;
}

static long length(const char *s) {
  long n = 0;
  while (s[n]) n++;
  return n;
}

/* Appends text to the buffer at *at, keeping room for a zero; 0 when it
 * does not fit. */
static int put(char *buf, long size, long *at, const char *text, long n) {
  if (*at + n >= size) return 0;
  for (long i = 0; i < n; i++) buf[*at + i] = text[i];
  *at += n;
  buf[*at] = 0;
  return 1;
}

/* The whole file, or -1 when it cannot be read or is longer than max. */
static long readAll(const char *path, char *buf, long max) {
  long fd = sys(SYS_open, (long)path, O_RDONLY, 0);
  if (fd < 0) return -1;
  long n = 0;
  for (;;) {
    long got = sys(SYS_read, fd, (long)(buf + n), max + 1 - n);
    if (got < 0) n = -1;
    if (got <= 0) break;
    n += got;
    if (n > max) {
      n = -1;
      break;
    }
  }
  sys(SYS_close, fd, 0, 0);
  return n;
}

static char source[ContentMax + 1], copy[ContentMax + 1], key[KeyMax + 1];
static char cache[NameBuffer], exe[NameBuffer + 8], keyPath[NameBuffer + 8], self[4096];
static char strings[EnvMax];
static char *env[4096];

/* The value of NAME in the environment, or 0. */
static char *lookup(char **envp, const char *name, long n) {
  for (char **e = envp; *e; e++) {
    long i = 0;
    while (i < n && (*e)[i] == name[i]) i++;
    if (i == n && (*e)[n] == '=') return *e + n + 1;
  }
  return 0;
}

/* Whether item is one of the colon-separated entries of list. */
static int listHas(const char *list, const char *item, long n) {
  for (const char *p = list;;) {
    long k = 0;
    while (p[k] && p[k] != ':') k++;
    if (k == n) {
      long i = 0;
      while (i < n && p[i] == item[i]) i++;
      if (i == n) return 1;
    }
    if (!p[k]) return 0;
    p += k + 1;
  }
}

/* "NAME=list:item" into strings at *at, or the entry as it was when the
 * list holds item already; 0 when it does not fit. */
static char *appended(const char *name, long n, const char *list, const char *item, long itemLen,
                      long *at) {
  char *entry = strings + *at;
  if (!put(strings, EnvMax, at, name, n) || !put(strings, EnvMax, at, "=", 1)) return 0;
  if (list && listHas(list, item, itemLen)) {
    if (!put(strings, EnvMax, at, list, length(list))) return 0;
  } else {
    if (list && list[0] &&
        (!put(strings, EnvMax, at, list, length(list)) || !put(strings, EnvMax, at, ":", 1)))
      return 0;
    if (!put(strings, EnvMax, at, item, itemLen)) return 0;
  }
  (*at)++;
  return entry;
}

static int isDirectory(const char *path) {
  long fd = sys(SYS_open, (long)path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return 0;
  sys(SYS_close, fd, 0, 0);
  return 1;
}

/* The library folder as libraryDir chooses it: self/vesk1 in the build
 * tree, else the installed one. */
#define Installed ("/" VESK_LIBRARY_FROM_BIN)

/* The environment with PATH and C_INCLUDE_PATH extended as
 * prepareChildEnvironment does, or 0 to leave the case to main. */
static char **childEnvironment(char **envp) {
  long n = sys(SYS_readlink, (long)"/proc/self/exe", (long)self, sizeof self - 1);
  if (n <= 0) return 0;
  while (n > 0 && self[n - 1] != '/') n--;
  if (n == 0) return 0;
  n = n > 1 ? n - 1 : 1; /* the directory, "/" for the root */
  self[n] = 0;
  const char *path = lookup(envp, "PATH", 4);
  if (!path) return 0; /* main knows the shell's default list */
  long at = 0;
  char *newPath = appended("PATH", 4, path, self, n, &at);
  long dirAt = at;
  if (!newPath || !put(strings, EnvMax, &at, self, n)) return 0;
  long beside = at;
  if (!put(strings, EnvMax, &at, "/vesk1", 6)) return 0;
  if (!isDirectory(strings + dirAt)) {
    at = beside;
    if (!put(strings, EnvMax, &at, Installed, sizeof Installed - 1)) return 0;
  }
  at++;
  const char *include = strings + dirAt;
  char *newInclude = appended("C_INCLUDE_PATH", 14, lookup(envp, "C_INCLUDE_PATH", 14), include,
                              length(include), &at);
  if (!newInclude) return 0;
  long k = 0;
  int hadInclude = 0;
  for (char **e = envp; *e; e++) {
    if (k + 3 >= (long)(sizeof env / sizeof env[0])) return 0;
    char *entry = *e;
    if (lookup((char *[]){entry, 0}, "PATH", 4)) entry = newPath;
    if (lookup((char *[]){entry, 0}, "C_INCLUDE_PATH", 14)) entry = newInclude, hadInclude = 1;
    env[k++] = entry;
  }
  if (!hadInclude) env[k++] = newInclude;
  env[k] = 0;
  return env;
}

/* FNV-1a, 64 bits, over n bytes. */
static unsigned long mix(unsigned long h, const void *bytes, long n) {
  const unsigned char *b = bytes;
  for (long i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ul;
  return h;
}

void korunStamp(const char *probes, long n, const char *path, const char *include, char *out) {
  unsigned long h = 14695981039346656037ul;
  const char *values[] = {path, include};
  for (int v = 0; v < 2; v++) {
    h = values[v] ? mix(h, values[v], length(values[v]) + 1) : mix(h, "-", 1);
  }
  char name[4096];
  for (long at = 0; at < n;) {
    long k = 0;
    while (at + k < n && probes[at + k] != '\n') k++;
    if (k < (long)sizeof name) {
      for (long i = 0; i < k; i++) name[i] = probes[at + i];
      name[k] = 0;
      struct stat st;
      h = mix(h, name, k + 1);
      if (sys(SYS_stat, (long)name, (long)&st, 0) == 0) {
        long fields[] = {(long)st.st_dev,        (long)st.st_ino,          (long)st.st_size,
                         st.st_mtim.tv_sec,      st.st_mtim.tv_nsec,       st.st_ctim.tv_sec,
                         st.st_ctim.tv_nsec};
        h = mix(h, fields, sizeof fields);
      } else {
        h = mix(h, "-", 1);
      }
    }
    at += k + 1;
  }
  for (int i = 0; i < KorunStampDigits; i++) out[i] = "0123456789abcdef"[(h >> (60 - 4 * i)) & 15];
  out[KorunStampDigits] = 0;
}

/* Whether the key file's stamp is the stamp of its probes now. */
static int keyFresh(char **envp) {
  long n = readAll(keyPath, key, KeyMax);
  if (n <= KorunStampDigits || key[KorunStampDigits] != '\n') return 0;
  long start = KorunStampDigits + 1, end = start;
  while (end < n && !(key[end] == '\n' && (end == start || key[end - 1] == '\n'))) end++;
  if (end >= n) return 0;
  char now[KorunStampDigits + 1];
  korunStamp(key + start, end - start, lookup(envp, "PATH", 4),
             lookup(envp, "C_INCLUDE_PATH", 14), now);
  for (int i = 0; i < KorunStampDigits; i++)
    if (now[i] != key[i]) return 0;
  return 1;
}

/* Runs the cached executable, or returns to let main do the rest. */
__attribute__((used)) void korunCachedRun(long *sp) {
  long argc = sp[0];
  char **argv = (char **)(sp + 1), **envp = argv + argc + 1;
  if (argc < 2) return;
  const char *argument = argv[1];
  long n = length(argument);
  if (n > ArgumentMax) return;
  long at = 0;
  put(cache, sizeof cache, &at, "cache/", 6);
  for (long i = 0; i < n; i++) {
    char c = argument[i];
    c = c == '/' || c == ':' || c == '\\' ? '_' : c;
    put(cache, sizeof cache, &at, &c, 1);
  }
  long e = 0;
  if (!put(exe, sizeof exe, &e, "./", 2) || !put(exe, sizeof exe, &e, cache, at) ||
      !put(exe, sizeof exe, &e, ".exe", 4))
    return;
  long k = 0;
  if (!put(keyPath, sizeof keyPath, &k, cache, at) || !put(keyPath, sizeof keyPath, &k, ".key", 4))
    return;
  char **childEnv = childEnvironment(envp);
  long s = readAll(argument, source, ContentMax);
  if (!childEnv || s < 0) return;
  /* Held until the program starts; given back on every way back to main,
   * whose own lock would wait for it. */
  long lock = sys(SYS_open, (long)"cache", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (lock >= 0) {
    long r;
    while ((r = sys(SYS_flock, lock, LOCK_SH, 0)) == -EINTR) {
    }
    if (r != 0) {
      sys(SYS_close, lock, 0, 0);
      lock = -1;
    }
  }
  int same = readAll(cache, copy, ContentMax) == s;
  for (long i = 0; same && i < s; i++) same = source[i] == copy[i];
  if (same) same = keyFresh(envp);
  long fd = same ? sys(SYS_open, (long)(exe + 2), O_RDONLY, 0) : -1;
  if (fd >= 0) {
    sys(SYS_close, fd, 0, 0);
    char *args[] = {exe, 0};
    sys(SYS_execve, (long)exe, (long)args, (long)childEnv);
  }
  if (lock >= 0) sys(SYS_close, lock, 0, 0);
}

/* The entry: the kernel's stack and rdx (the exit function, 0 here) are
 * kept for the C library's own entry, _start. */
__asm__(
    ".text\n"
    ".globl korunStart\n"
    ".type korunStart, @function\n"
    "korunStart:\n"
    "  mov %rsp, %r12\n"
    "  mov %rdx, %r13\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call korunCachedRun\n"
    "  mov %r12, %rsp\n"
    "  mov %r13, %rdx\n"
    "  jmp _start\n");
