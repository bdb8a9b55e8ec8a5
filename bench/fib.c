// Fibonacci modulo 1e9+7, 5e7 steps.
#include <stdio.h>

int main(void) {
  int n = 50000000, m = 1000000007, a = 0, b = 1;
  for (int i = 0; i < n; i++) {
    int t = (a + b) % m;
    a = b;
    b = t;
  }
  printf("%d\n", a);
  return 0;
}
