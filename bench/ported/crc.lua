-- CRC-32 (the reflected polynomial 0xEDB88320) of a generated buffer of
-- 1,000,000 bytes, read forty times in a row, by a table of 256 entries;
-- printed as a signed 32-bit number.
local n = 1000000
local buf, tab = {}, {}
local x = 12345
for i = 0, n - 1 do
  -- Park and Miller's generator by Schrage's method
  x = 16807 * (x % 127773) - 2836 * (x // 127773)
  if x < 0 then x = x + 2147483647 end
  buf[i] = (x >> 8) & 255
end
for i = 0, 255 do
  local c = i
  for _ = 1, 8 do
    if c & 1 == 1 then
      c = (c >> 1) ~ 0xEDB88320
    else
      c = c >> 1
    end
  end
  tab[i] = c
end
local crc = 0xFFFFFFFF
for _ = 1, 40 do
  for i = 0, n - 1 do
    crc = tab[(crc ~ buf[i]) & 255] ~ (crc >> 8)
  end
end
crc = crc ~ 0xFFFFFFFF
if crc >= 0x80000000 then crc = crc - 0x100000000 end
print(crc)
