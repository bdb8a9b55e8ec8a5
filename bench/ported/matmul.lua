-- Integer matrix product of 120 x 120 matrices, row by row in flat arrays,
-- twenty times: each time the product's elements plus their index, modulo
-- 101, become the right factor. Prints a checksum of the last product.
local n = 120
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  for j = 0, n - 1 do
    a[i * n + j] = (i * 7 + j * 3) % 100
    b[i * n + j] = (i * 5 + j * 11 + 1) % 100
  end
end
for _ = 1, 20 do
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      local s = 0
      for k = 0, n - 1 do
        s = s + a[i * n + k] * b[k * n + j]
      end
      c[i * n + j] = s
    end
  end
  for i = 0, n * n - 1 do
    b[i] = (c[i] + i) % 101
  end
end
local s = 0
for i = 0, n * n - 1 do
  s = (s + c[i] % 1000 * (i % 1000)) % 1000000007
end
print(s)
