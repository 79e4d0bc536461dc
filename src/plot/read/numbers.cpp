// One number of a line as every separator's fields are read: scanNumber.
// Calls fast_float only.
#include <cmath>
#include <system_error>

#include <fast_float/fast_float.h>

#include "plot/datafiles.h"
#include "plot/read/chars.h"

namespace datafile {

using namespace read;

bool scanNumber(std::string_view text, std::size_t& pos, double& value) {
  std::size_t i = pos;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  const bool digitNext = i + 1 < text.size() && isDigit(text[i + 1]);
  if (!isDigit(text[i]) && !(text[i] == '.' && digitNext)) return false;  // also inf, nan
  if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
  const char* const first = text.data() + i;
  double v = 0.0;
  // fast_float rounds a value too small to the nearest subnormal or zero and
  // one too large to infinity, which is no number here.
  const auto r = fast_float::from_chars(first, text.data() + text.size(), v, fast_float::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  pos = static_cast<std::size_t>(r.ptr - text.data());
  return true;
}

}  // namespace datafile
