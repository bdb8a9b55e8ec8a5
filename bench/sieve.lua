-- Sieve of Eratosthenes over an int array: the primes below 1e7.
local n = 10000000
local a = {}
for i = 1, n do
  a[i] = 0
end
local count = 0
for i = 2, n - 1 do
  if a[i] == 0 then
    count = count + 1
    if i <= n // i then
      for j = i * i, n - 1, i do
        a[j] = 1
      end
    end
  end
end
print(count)
