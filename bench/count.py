# An empty counting loop to 2e8.
def main():
    n = 200000000
    i = 0
    for i in range(1, n + 1):
        pass
    print(i)


main()
