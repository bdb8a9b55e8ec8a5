-- The twin for LuaJIT, which has no bitwise operators: its bit library,
-- whose results are signed 32-bit numbers.
local band, bxor, rshift = bit.band, bit.bxor, bit.rshift
local n = 1000000
local buf, tab = {}, {}
local x = 12345
for i = 0, n - 1 do
  -- Park and Miller's generator by Schrage's method
  x = 16807 * (x % 127773) - 2836 * math.floor(x / 127773)
  if x < 0 then x = x + 2147483647 end
  buf[i] = band(rshift(x, 8), 255)
end
for i = 0, 255 do
  local c = i
  for _ = 1, 8 do
    if band(c, 1) == 1 then
      c = bxor(rshift(c, 1), 0xEDB88320)
    else
      c = rshift(c, 1)
    end
  end
  tab[i] = c
end
local crc = -1
for _ = 1, 40 do
  for i = 0, n - 1 do
    crc = bxor(tab[band(bxor(crc, buf[i]), 255)], rshift(crc, 8))
  end
end
print(bxor(crc, -1))
