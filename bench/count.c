// An empty counting loop to 2e8.
#include <stdio.h>

int main(void) {
  int n = 200000000, i;
  for (i = 0; i < n; i++) {
  }
  printf("%d\n", i);
  return 0;
}
