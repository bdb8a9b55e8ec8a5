-- An empty counting loop to 2e8. The loop variable is local to the loop,
-- which ran n times.
local n = 200000000
for _ = 1, n do
end
print(n)
