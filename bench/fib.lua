-- Fibonacci modulo 1e9+7, 5e7 steps.
local n = 50000000
local m = 1000000007
local a, b = 0, 1
for _ = 1, n do
  a, b = b, (a + b) % m
end
print(a)
