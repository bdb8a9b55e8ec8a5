-- 16.16 fixed-point Mandelbrot, 400 x 300 points of -2..1 x -1.5..1.5,
-- at most 256 iterations, 3 frames: the total count of iterations.
-- x // 256 is the arithmetic shift right by 8 (Lua's >> is logical).
local w, h, maxi, lim = 400, 300, 256, 262144
local total = 0
for _ = 1, 3 do
  for y = 0, h - 1 do
    local ci = (y * 196608) // h - 98304
    for x = 0, w - 1 do
      local cr = (x * 196608) // w - 131072
      local zr, zi = 0, 0
      local k = 0
      while k < maxi do
        local a, b = zr // 256, zi // 256
        local zr2, zi2 = a * a, b * b
        if zr2 + zi2 > lim then break end
        zi = 2 * a * b + ci
        zr = zr2 - zi2 + cr
        k = k + 1
      end
      total = total + k
    end
  end
end
print(total)
