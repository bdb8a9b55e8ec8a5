-- A 640 x 480 framebuffer filled pixel by pixel, 100 times, each time in
-- new colours; prints the last colour set.
local fb = {}
local c
for f = 0, 99 do
  for y = 0, 479 do
    for x = 0, 639 do
      c = x * y + f
      fb[y * 640 + x + 1] = c
    end
  end
end
print(c)
