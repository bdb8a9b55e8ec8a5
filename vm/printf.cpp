// printf over 32-bit argument words.
//
// Each conversion is cut out of the format, its values are rebuilt
// from the words as a 32-bit x86 caller would have pushed them (ints and
// pointers one word, doubles and 64-bit integers two, low word first), and
// the conversion is handed to the C library's own printf with host types. Only
// the conversions below reach the C library, with a width and a precision of
// at most PrintfFieldMax. The whole format is checked before anything is
// printed, so a refused format prints nothing.
#include "vm/printf.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "vm/objects.h"
#include "vm/vmerror.h"

namespace {

// Cut: a conversion that the end of the format cuts off; the C library answers
// it with -1 and nothing printed, and is not given it (its parse of such a
// format is undefined).
enum class Kind { Cut, Percent, Int32, Int64, Double, Pointer, Text };

// One conversion: the text to give the C library (length modifier
// already rewritten for the host) and what it consumes.
struct Conversion {
  std::string text;
  Kind kind = Kind::Cut;
  int stars = 0;  // '*' width and precision, one word each, before the value
  bool starWidth = false;  // the first star is the width, not the precision
  size_t end = 0;  // index in the format just past the conversion
};

// The digits of a width or precision; a very long run stops growing the
// number (it is refused either way).
int64_t digitsAt(const char* f, size_t& i) {
  constexpr int64_t Largest = 999'999'999'999'999'999;
  int64_t n = 0;
  for (; f[i] >= '0' && f[i] <= '9'; i++)
    if (n <= Largest / 10) n = n * 10 + (f[i] - '0');
  return n;
}

int refuseField(const char* what, int64_t n) {
  return vmFail("printf: %s %lld is above %d", what, static_cast<long long>(n), PrintfFieldMax);
}

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

// The conversion that starts at format[at] (a '%'). Returns 0 or vmFail().
int parseConversion(const char* f, size_t at, Conversion* s) {
  size_t i = at + 1;
  while (isFlag(f[i])) i++;
  if (f[i] == '*') {
    s->stars++;
    s->starWidth = true;
    i++;
  } else if (int64_t width = digitsAt(f, i); width > PrintfFieldMax && f[i] != '$') {
    return refuseField("width", width);
  }
  if (f[i] == '$') return vmFail("printf: positional arguments are not supported");
  if (f[i] == '.') {
    i++;
    if (f[i] == '*') {
      s->stars++;
      i++;
    } else if (int64_t precision = digitsAt(f, i); precision > PrintfFieldMax) {
      return refuseField("precision", precision);
    }
  }
  size_t modAt = i;
  while (f[i] && std::strchr("hlLqjzt", f[i])) i++;
  std::string_view mod(f + modAt, i - modAt);
  char conv = f[i];
  std::string head(f + at, modAt - at);
  s->end = conv ? i + 1 : i;

  auto refuse = [&] {
    return vmFail("printf: unsupported conversion %.*s", static_cast<int>(s->end - at), f + at);
  };
  bool wide = mod == "ll" || mod == "q" || mod == "L" || mod == "j";
  bool narrow = mod.empty() || mod == "h" || mod == "hh" || mod == "l" || mod == "z" || mod == "t";
  switch (conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
      if (wide) {
        s->kind = Kind::Int64;
        s->text = head + "ll" + conv;
      } else if (narrow) {
        s->kind = Kind::Int32;
        // long, size_t and ptrdiff_t are one word on the 32-bit target.
        s->text = head + (mod == "h" || mod == "hh" ? std::string(mod) : "") + conv;
      } else {
        return refuse();
      }
      return 0;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (!(mod.empty() || mod == "l" || mod == "L" || mod == "ll" || mod == "q")) return refuse();
      s->kind = Kind::Double;
      s->text = head + conv;
      return 0;
    case 'c':
    case 's':
      if (!mod.empty()) return refuse();  // wide characters and texts
      s->kind = conv == 'c' ? Kind::Int32 : Kind::Text;
      s->text = head + conv;
      return 0;
    case 'p':
      if (!mod.empty()) return refuse();
      s->kind = Kind::Pointer;
      s->text = head + conv;
      return 0;
    case 'n':
      return vmFail("printf: %%n is refused");
    case '%':
      s->kind = Kind::Percent;
      return 0;
    case '\0':
      // Cut off by the end of the format: it takes no value.
      if (s->stars) return refuse();
      s->kind = Kind::Cut;
      return 0;
    default:
      // The C library would give it a meaning of its own (%m, %C, %S, %b)
      // or read a value that is not there.
      return refuse();
  }
}

// Words one conversion consumes.
int wordsOf(const Conversion& s) {
  switch (s.kind) {
    case Kind::Cut:
      return 0;
    case Kind::Percent:
      return s.stars;
    case Kind::Int64:
    case Kind::Double:
      return s.stars + 2;
    default:
      return s.stars + 1;
  }
}

uint64_t pairAt(const int32_t* w) {
  return static_cast<uint32_t>(w[0]) | static_cast<uint64_t>(static_cast<uint32_t>(w[1])) << 32;
}

// Prints one conversion with its values; the C library's count.
int emit(const Conversion& s, const int32_t* w) {
  const char* t = s.text.c_str();
  int star[2] = {s.stars > 0 ? w[0] : 0, s.stars > 1 ? w[1] : 0};
  w += s.stars;
  auto out = [&](auto value) {
    if (s.stars == 2) return std::printf(t, star[0], star[1], value);
    if (s.stars == 1) return std::printf(t, star[0], value);
    return std::printf(t, value);
  };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  switch (s.kind) {
    case Kind::Cut:
      return -1;
    case Kind::Percent:
      return std::fputc('%', stdout) == EOF ? -1 : 1;
    case Kind::Int32:
      return out(w[0]);
    case Kind::Int64:
      return out(static_cast<long long>(pairAt(w)));
    case Kind::Double: {
      uint64_t bits = pairAt(w);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return out(d);
    }
    case Kind::Pointer:
      return out(reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(w[0]))));
    case Kind::Text:
      return out(objText(w[0]));
  }
#pragma GCC diagnostic pop
  return 0;
}

// The '*' words: a negative width means '-' and its size, a negative
// precision none at all.
int checkStars(const Conversion& s, const int32_t* w) {
  int k = 0;
  if (s.starWidth) {
    int64_t width = w[k++];
    if (width < 0) width = -width;
    if (width > PrintfFieldMax) return refuseField("width", width);
  }
  if (k < s.stars && w[k] > PrintfFieldMax) return refuseField("precision", w[k]);
  return 0;
}

// Walks the format; when print is false only checks it.
int walk(const char* format, const int32_t* words, int nwords, bool print, int32_t* printed) {
  int used = 0;
  int64_t total = 0;
  size_t i = 0;
  while (format[i]) {
    const char* pct = std::strchr(format + i, '%');
    size_t lit = pct ? static_cast<size_t>(pct - format) - i : std::strlen(format + i);
    if (lit) {
      if (print) total += static_cast<int64_t>(std::fwrite(format + i, 1, lit, stdout));
      i += lit;
      continue;
    }
    Conversion s;
    if (parseConversion(format, i, &s)) return 1;
    int need = wordsOf(s);
    if (used + need > nwords)
      return vmFail("printf: the format needs more than %d values", nwords);
    if (checkStars(s, words + used)) return 1;
    if (s.kind == Kind::Text && !objText(words[used + s.stars]))
      return vmFail("printf: %%s of something that is no text: %s %d",
                    objKindName(words[used + s.stars]), words[used + s.stars]);
    if (print) {
      int n = emit(s, words + used);
      if (n < 0) {
        *printed = -1;
        return 0;
      }
      total += n;
    }
    used += need;
    i = s.end;
  }
  *printed = static_cast<int32_t>(total);
  return 0;
}

}  // namespace

int vmPrintf(const char* format, const int32_t* words, int nwords, int32_t* printed) {
  int32_t unused;
  if (walk(format, words, nwords, false, &unused)) return 1;
  return walk(format, words, nwords, true, printed);
}
