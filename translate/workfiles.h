// The files that crepl and korun write in the working folder under fixed
// names: "tmp.c", "tmp.exe" and "tmp_map.txt". A user's own file of one of
// those names is never overwritten: a file may be written only when it is
// missing, empty, or exactly as this toolset last left it, which a record
// beside it (".tmp_made") tells. Nothing is ever written through a symbolic
// link planted under one of these names or under "kox0hist.c".
#pragma once

#include <initializer_list>

// Checks, in order, that each of `ours` may be written and that none of
// `kept` (files the user keeps, such as the history) is a link. On the first
// that fails, prints one line on standard error, starting with `prefix`,
// that names the file and what to do, and returns false. Call it with the
// build lock held.
bool workFilesWritable(const char* prefix, std::initializer_list<const char*> ours,
                       std::initializer_list<const char*> kept = {});

// Notes each of `names`, as it is now, as written by this toolset. A name
// that is missing is dropped from the record.
void recordWorkFiles(std::initializer_list<const char*> names);
