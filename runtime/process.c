/* Process-wide state that the entry sets up and the library reads. */
#include "vesk.h"

#include <stdarg.h>

#include "platform/clock.h"

VDataDef VComArg *vMainArg;

VApi int32_t vClockMs(void) {
  return vPlatClockMs();
}

VApi void vWarn(const char *fmt, ...) {
  const char *name = "vesk";
  /* Before the entry has set vMainArg, or without a program name, the prefix stays "vesk". */
  if (vMainArg && vMainArg->args && vMainArg->args->argc > 0 && vMainArg->args->argv[0]) {
    name = vMainArg->args->argv[0];
    /* A slash counts only when something follows it, so "bin/prog" gives "prog" while "bin/" stays
       whole instead of becoming empty. */
    for (const char *s = name; *s; s++)
      if (*s == '/' && s[1]) name = s + 1;
  }
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  /* Text beyond 1023 characters is cut. */
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  fprintf(stderr, "%s: %s\n", name, line);
}
