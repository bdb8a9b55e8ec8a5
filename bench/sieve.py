# Sieve of Eratosthenes over an int array: the primes below 1e7.
def main():
    n = 10000000
    a = [0] * n
    count = 0
    for i in range(2, n):
        if a[i]:
            continue
        count += 1
        if i <= n // i:
            for j in range(i * i, n, i):
                a[j] = 1
    print(count)


main()
