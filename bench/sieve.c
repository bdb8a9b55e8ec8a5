// Sieve of Eratosthenes over an int array: the primes below 1e7.
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  int n = 10000000, count = 0;
  int *a = calloc(n, sizeof *a);
  if (!a) return 1;
  for (int i = 2; i < n; i++) {
    if (a[i]) continue;
    count++;
    if (i <= n / i)
      for (int j = i * i; j < n; j += i) a[j] = 1;
  }
  printf("%d\n", count);
  free(a);
  return 0;
}
