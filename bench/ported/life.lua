-- Conway's Life on a 256 x 256 torus: a random start, 150 generations,
-- then the number of live cells.
local n = 256
local g, h = {}, {}
local x = 12345
for i = 0, n * n - 1 do
  -- Park and Miller's generator by Schrage's method
  x = 16807 * (x % 127773) - 2836 * (x // 127773)
  if x < 0 then x = x + 2147483647 end
  g[i] = x % 3 == 0 and 1 or 0
  h[i] = 0
end
for _ = 1, 150 do
  for y = 0, n - 1 do
    local up = (y + n - 1) % n * n
    local mid = y * n
    local down = (y + 1) % n * n
    for x = 0, n - 1 do
      local l = (x + n - 1) % n
      local r = (x + 1) % n
      local c = g[up + l] + g[up + x] + g[up + r] + g[mid + l] + g[mid + r]
        + g[down + l] + g[down + x] + g[down + r]
      if c == 3 or c == 2 and g[mid + x] == 1 then
        h[mid + x] = 1
      else
        h[mid + x] = 0
      end
    end
  end
  g, h = h, g
end
local alive = 0
for i = 0, n * n - 1 do alive = alive + g[i] end
print(alive)
