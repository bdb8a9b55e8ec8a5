// Nested loops: the sum of (i * j) % 7 for i, j below 8000.
#include <stdio.h>

int main(void) {
  int n = 8000, s = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) s += (i * j) % 7;
  printf("%d\n", s);
  return 0;
}
