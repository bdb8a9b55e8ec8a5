# Nested loops: the sum of (i * j) % 7 for i, j below 8000.
def main():
    n = 8000
    s = 0
    for i in range(n):
        for j in range(n):
            s += (i * j) % 7
    print(s)


main()
