// What a cache entry's executable depends on besides its source: gcc (its
// version line), the vesk1.c that gcc includes and the kox0 that translates
// (their bytes) and the compile command. An entry keeps them in its key,
// "cache/NAME.key": a stamp (korun/stamp.h) on its first line, then the
// probes, the paths whose state the stamp covers, one a line, then an empty
// line and the identity itself. While the stamp holds, nothing changed; when
// it does not, the identity is worked out again, and only a different one
// rebuilds the entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Toolchain {
  std::string probes;    // paths, each ending in a line feed
  std::string identity;  // "gcc: VERSION LINE\n" and the like
};

// PATH and C_INCLUDE_PATH as korun was started with them, which is what the
// cached run sees.
struct StartEnvironment {
  std::optional<std::string> path, include;
};

// A 64-bit FNV-1a hash.
uint64_t fnv1a(std::string_view text, uint64_t h = 14695981039346656037ull);

// The tools as korun's children find them: call it after
// prepareChildEnvironment. Runs gcc --version.
Toolchain currentToolchain();

// The text of the key for the tools, stamped for the environment.
std::string keyText(const Toolchain& tools, const StartEnvironment& env);

// Whether the key's stamp still holds in the environment.
bool stampHolds(std::string_view key, const StartEnvironment& env);

// The identity that the key records; empty when the text is no key.
std::string_view keyIdentity(std::string_view key);

// Whether the text begins as a key does (a stamp on its first line).
bool looksLikeAKey(std::string_view key);
