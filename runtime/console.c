/* Console number input. */
#include "vesk.h"

#include <ctype.h>

VApi double vInput(VComArg *vCA, const char *prompt) {
  (void)vCA;
  if (prompt) printf("%s", prompt);
  fflush(stdout);
  double v;
  int got = scanf("%lf", &v);
  if (got == 1) return v;
  if (got == 0) {
    /* Drop the word that is no number, so that the next read moves on. */
    int c;
    while ((c = getchar()) != EOF && !isspace(c)) {
    }
    if (c != EOF) ungetc(c, stdin);
  }
  return 0;
}
