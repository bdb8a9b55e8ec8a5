-- Quicksort of 100,000 pseudo-random numbers, twenty times over, each time
-- with new numbers: Hoare's partition around the middle element, the
-- larger part kept on a stack of bounds and the smaller sorted next.
-- Prints a checksum of the last sorted array.
local n = 100000
local a, stack = {}, {}
local x = 12345
for _ = 1, 20 do
  for i = 0, n - 1 do
    -- Park and Miller's generator by Schrage's method
    x = 16807 * (x % 127773) - 2836 * (x // 127773)
    if x < 0 then x = x + 2147483647 end
    a[i] = x
  end
  local sp, lo, hi = 0, 0, n - 1
  while true do
    if lo >= hi then
      if sp == 0 then break end
      sp = sp - 2
      lo, hi = stack[sp], stack[sp + 1]
    else
      local m = lo + hi
      local p = a[m // 2]
      local i, j = lo, hi
      while i <= j do
        while a[i] < p do i = i + 1 end
        while a[j] > p do j = j - 1 end
        if i <= j then
          a[i], a[j] = a[j], a[i]
          i = i + 1
          j = j - 1
        end
      end
      if j - lo < hi - i then
        stack[sp], stack[sp + 1] = i, hi
        hi = j
      else
        stack[sp], stack[sp + 1] = lo, j
        lo = i
      end
      sp = sp + 2
    end
  end
end
local s = 0
for i = 0, n - 1 do
  s = (s + a[i] % 1000 * (i % 1000)) % 1000000007
end
print(s)
