/* The stamp of a cache entry's key (korun/toolchain.h): a quick look at the
 * tools that built the entry, taken by the cached run before the C library
 * starts (korun/cached.c) and by korun's main alike, so it has one
 * definition. */
#pragma once

#define KorunStampDigits 16

#ifdef __cplusplus
extern "C" {
#endif

/* A hash of PATH and C_INCLUDE_PATH (either may be null) and of what stat
 * says of each of the probes, n bytes of paths each ending in a line feed,
 * written as KorunStampDigits hex digits and a zero into out. Only system
 * calls run, so it works before the C library starts. */
void korunStamp(const char *probes, long n, const char *path, const char *include, char *out);

#ifdef __cplusplus
}
#endif
