# 16.16 fixed-point Mandelbrot, 400 x 300 points of -2..1 x -1.5..1.5,
# at most 256 iterations, 3 frames: the total count of iterations.
def main():
    w, h, maxi, lim = 400, 300, 256, 262144
    total = 0
    for _ in range(3):
        for y in range(h):
            ci = y * 196608 // h - 98304
            for x in range(w):
                cr = x * 196608 // w - 131072
                zr = zi = 0
                k = 0
                while k < maxi:
                    a, b = zr >> 8, zi >> 8
                    zr2, zi2 = a * a, b * b
                    if zr2 + zi2 > lim:
                        break
                    zi = 2 * a * b + ci
                    zr = zr2 - zi2 + cr
                    k += 1
                total += k
    print(total)


main()
