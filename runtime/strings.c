/* Console and string conveniences for C programs. Results are blocks of the
 * process heap, owned by the caller (release them with free). Each takes the
 * program's VComArg first and does not use it. */
#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "vesk.h"

enum {
  VWordMax = 65535,   /* characters of a word that vReadWord keeps */
  VFmtStart = 262144, /* vStrFmt's first buffer; it grows for longer results */
  VFmtFieldMax = 4096 /* the largest width or precision vStrFmt applies */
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

/* A width or precision at f: written digits, or '*' and the next int of ap.
 * 1 when it is at most VFmtFieldMax (a negative '*' width is a '-' flag, a
 * negative '*' precision none at all). */
VLocal int vesk__strFieldFits(const char **f, va_list *ap, int isWidth) {
  if (**f == '*') {
    (*f)++;
    long long v = va_arg(*ap, int);
    return (isWidth && v < 0 ? -v : v) <= VFmtFieldMax;
  }
  long long n = 0;
  for (; isdigit((unsigned char)**f); (*f)++)
    if (n <= VFmtFieldMax) n = n * 10 + (**f - '0');
  return n <= VFmtFieldMax;
}

/* 1 when every width and precision of the format fits VFmtFieldMax. The
 * '*' values are found by walking the arguments as printf does, each
 * conversion taking its value by its type, so a conversion that printf does
 * not know ends the walk with 0. */
VLocal int vesk__strFieldsFit(const char *f, va_list *ap) {
  for (; (f = strchr(f, '%')) != NULL; f++) {
    f++;
    while (*f && strchr("-+ #0'", *f)) f++;
    if (!vesk__strFieldFits(&f, ap, 1)) return 0;
    if (*f == '.') {
      f++;
      if (!vesk__strFieldFits(&f, ap, 0)) return 0;
    }
    const char *mod = f;
    while (*f && strchr("hlLqjzt", *f)) f++;
    int longs = (int)(f - mod), wide = mod[0] == 'L' || mod[0] == 'q';
    /* clang-format off */
    switch (*f) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'b': case 'B':
        if (mod[0] == 'j') (void)va_arg(*ap, intmax_t);
        else if (mod[0] == 'z') (void)va_arg(*ap, size_t);
        else if (mod[0] == 't') (void)va_arg(*ap, ptrdiff_t);
        else if (longs == 2 && mod[0] == 'l') (void)va_arg(*ap, long long);
        else if (mod[0] == 'l') (void)va_arg(*ap, long);
        else if (wide) (void)va_arg(*ap, long long);
        else (void)va_arg(*ap, int);
        break;
      case 'c': case 'C': /* a wint_t is passed as an int */
        (void)va_arg(*ap, int);
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (wide) (void)va_arg(*ap, long double);
        else (void)va_arg(*ap, double);
        break;
      case 's': case 'S': case 'p': case 'n':
        (void)va_arg(*ap, void *);
        break;
      case '%': case 'm':
        break;
      default:
        return 0;
    }
    /* clang-format on */
  }
  return 1;
}

/* Null when the format cannot be applied (vsnprintf reports an error, or a
 * width or precision is above VFmtFieldMax) or memory runs out. */
VApi char *vStrFmt(VComArg *vCA, const char *format, ...) {
  (void)vCA;
  va_list ap;
  va_start(ap, format);
  va_list walk;
  va_copy(walk, ap);
  int fits = vesk__strFieldsFit(format, &walk);
  va_end(walk);
  if (!fits) {
    va_end(ap);
    return NULL;
  }
  size_t size = VFmtStart;
  char *buf = malloc(size);
  if (!buf) {
    va_end(ap);
    return NULL;
  }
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
