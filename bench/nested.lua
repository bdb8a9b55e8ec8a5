-- Nested loops: the sum of (i * j) % 7 for i, j below 8000.
local n = 8000
local s = 0
for i = 0, n - 1 do
  for j = 0, n - 1 do
    s = s + (i * j) % 7
  end
end
print(s)
