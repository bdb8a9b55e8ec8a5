# Fibonacci modulo 1e9+7, 5e7 steps.
def main():
    n = 50000000
    m = 1000000007
    a, b = 0, 1
    for _ in range(n):
        a, b = b, (a + b) % m
    print(a)


main()
