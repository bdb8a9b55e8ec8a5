-- The longest Collatz chain that starts below 1,000,000: each start's
-- chain is followed until it falls below the start, and the lengths found
-- before finish it. Values wrap at 32 bits as in the other versions (the
-- longest chains pass 2^31); a chain that wraps below 1 ends there. Done
-- six times over; prints the start and the length of its chain.
local n = 1000000
local len = {[1] = 1}
local best, bestStart
for _ = 1, 6 do
  best, bestStart = 1, 1
  for s = 2, n - 1 do
    local x, k = s, 0
    repeat
      if x % 2 == 0 then
        x = x // 2
      else
        x = 3 * x + 1
        if x > 2147483647 then x = x - 4294967296 end
      end
      k = k + 1
    until x < s
    if x > 0 then k = k + len[x] end
    len[s] = k
    if k > best then best, bestStart = k, s end
  end
end
print(bestStart)
print(best)
