/* Console and string conveniences for C programs. Results are blocks of the
 * process heap, owned by the caller (release them with free). Each takes the
 * program's VComArg first and does not use it. */
#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "vesk.h"

enum {
  VWordMax = 65535,  /* characters of a word that vReadWord keeps */
  VFmtStart = 262144 /* vStrFmt's first buffer; it grows for longer results */
};

/* buf cut down to size bytes; buf itself, which is only larger, when the
 * heap cannot move it. */
VLocal char *vesk__strShrink(char *buf, size_t size) {
  char *s = realloc(buf, size);
  return s ? s : buf;
}

/* One word as "%s" reads it. At the end of input, null. A longer word is
 * cut at VWordMax characters and the rest of it is read and dropped, so the
 * next call starts at the next word. The blank that ends a word stays
 * unread. Null too when memory runs out; the word then stays unread. */
VApi char *vReadWord(VComArg *vCA) {
  (void)vCA;
  int c;
  while ((c = getchar()) != EOF && isspace(c)) {
  }
  if (c == EOF) return NULL;
  char *buf = malloc(VWordMax + 1);
  if (!buf) {
    ungetc(c, stdin);
    return NULL;
  }
  size_t n = 0;
  for (; c != EOF && !isspace(c); c = getchar())
    if (n < VWordMax) buf[n++] = (char)c;
  if (c != EOF) ungetc(c, stdin);
  buf[n] = '\0';
  return vesk__strShrink(buf, n + 1);
}

/* Null when memory runs out. */
VApi char *vStrCat(VComArg *vCA, const char *a, const char *b) {
  (void)vCA;
  size_t la = strlen(a), lb = strlen(b);
  char *s = malloc(la + lb + 1);
  if (!s) return NULL;
  memcpy(s, a, la);
  memcpy(s + la, b, lb + 1);
  return s;
}

/* Null when the format cannot be applied (vsnprintf reports an error) or
 * memory runs out. */
VApi char *vStrFmt(VComArg *vCA, const char *format, ...) {
  (void)vCA;
  size_t size = VFmtStart;
  char *buf = malloc(size);
  if (!buf) return NULL;
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(buf, size, format, ap);
  if (n >= 0 && (size_t)n >= size) {
    size = (size_t)n + 1;
    char *grown = realloc(buf, size);
    if (grown) {
      buf = grown;
      n = vsnprintf(buf, size, format, again);
    } else {
      n = -1;
    }
  }
  va_end(again);
  va_end(ap);
  if (n < 0) {
    free(buf);
    return NULL;
  }
  return vesk__strShrink(buf, (size_t)n + 1);
}

VApi int32_t vPrintInt(VComArg *vCA, int32_t n) {
  (void)vCA;
  return printf("%d\n", n);
}
