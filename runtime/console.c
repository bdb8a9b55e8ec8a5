/* Console number input. */
#include "vesk.h"

#include <ctype.h>

#include "platform/console.h"

VApi int32_t vAwaitInput(FILE *f) {
  while (!vInterrupted())
    if (vPlatInputReady(f, 50)) return 0;
  return -1;
}

VApi double vInput(VComArg *vCA, const char *prompt) {
  (void)vCA;
  if (prompt) printf("%s", prompt);
  fflush(stdout);
  /* The blanks and line ends in front of the number are skipped here, one
   * wait for input each, so that the read can be interrupted. */
  int c;
  do {
    if (vAwaitInput(stdin) != 0) return 0;
    c = getchar();
  } while (c != EOF && isspace(c));
  if (c == EOF) return 0;
  ungetc(c, stdin);
  double v;
  int got = scanf("%lf", &v);
  if (got == 1) return v;
  if (got == 0) {
    /* Drop the word that is no number, so that the next read moves on. */
    while ((c = getchar()) != EOF && !isspace(c)) {
    }
    if (c != EOF) ungetc(c, stdin);
  }
  return 0;
}
