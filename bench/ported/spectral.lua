-- Spectral norm of the infinite matrix A(i, j) = 1 / ((i + j)(i + j + 1) / 2
-- + i + 1), cut to n x n, in 16.16 fixed point: ten rounds of the power
-- method on At A, then the square root of vBv / vv. A(i, j) times x is
-- x divided by the denominator.
local n = 800
local u, v, t = {}, {}, {}
for i = 0, n - 1 do u[i] = 4096 end
for _ = 1, 10 do
  -- v = At A u
  for i = 0, n - 1 do
    local s = 0
    for j = 0, n - 1 do
      local k = i + j
      local d = k * (k + 1)
      d = d // 2 + i + 1
      s = s + u[j] // d
    end
    t[i] = s
  end
  for i = 0, n - 1 do
    local s = 0
    for j = 0, n - 1 do
      local k = i + j
      local d = k * (k + 1)
      d = d // 2 + j + 1
      s = s + t[j] // d
    end
    v[i] = s
  end
  -- u = At A v
  for i = 0, n - 1 do
    local s = 0
    for j = 0, n - 1 do
      local k = i + j
      local d = k * (k + 1)
      d = d // 2 + i + 1
      s = s + v[j] // d
    end
    t[i] = s
  end
  for i = 0, n - 1 do
    local s = 0
    for j = 0, n - 1 do
      local k = i + j
      local d = k * (k + 1)
      d = d // 2 + j + 1
      s = s + t[j] // d
    end
    u[i] = s
  end
end
-- the products shifted right by 36 as 64-bit values, so that the sums fit
-- in 32 bits
local vbv, vv = 0, 0
for i = 0, n - 1 do
  vbv = vbv + (u[i] * v[i]) // 68719476736
  vv = vv + (v[i] * v[i]) // 68719476736
end
local q = vv // 4096
local r = (vbv * 16) // q
print(math.floor(math.sqrt(r * (1.0 / 65536)) * 65536.0))
