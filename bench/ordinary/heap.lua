-- Heap sort of 100,000 pseudo-random numbers, ten times over, each time
-- with new numbers; prints a checksum of the last sorted array that
-- depends on the order of its elements.
local n = 100000
local a = {}
local x = 12345
for _ = 1, 10 do
  for i = 0, n - 1 do
    -- Park and Miller's generator by Schrage's method
    x = 16807 * (x % 127773) - 2836 * (x // 127773)
    if x < 0 then x = x + 2147483647 end
    a[i] = x
  end
  local start, last = n // 2, n
  while true do
    if start > 0 then
      start = start - 1
    else
      last = last - 1
      if last == 0 then break end
      a[last], a[0] = a[0], a[last]
    end
    local root = start
    while true do
      local child = 2 * root + 1
      if child >= last then break end
      if child + 1 < last and a[child] < a[child + 1] then
        child = child + 1
      end
      if a[root] >= a[child] then break end
      a[root], a[child] = a[child], a[root]
      root = child
    end
  end
end
local s = 0
for i = 0, n - 1 do
  s = (s + a[i] % 1000 * (i % 1000)) % 1000000007
end
print(s)
