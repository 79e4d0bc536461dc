#include "options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

std::optional<int> parseInt(std::string_view s) {
  int v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
  return v;
}

// "1,3,5-7": single columns and ranges, in any order; each column once.
std::string parseColumns(std::string_view list, std::vector<int>& columns) {
  columns.clear();
  const std::string bad = "bad column list '" + std::string(list) + "' (columns are 1 to 12, e.g. 1,2 or 1-4)";
  if (list.empty()) return bad;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const std::size_t dash = item.find('-', 1);
    const auto lo = parseInt(item.substr(0, dash));
    const auto hi = dash == std::string_view::npos ? lo : parseInt(item.substr(dash + 1));
    if (!lo || !hi || *lo < kFirstColumn || *hi > kLastColumn || *lo > *hi) return bad;
    for (int c = *lo; c <= *hi; ++c) {
      if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return "";
}

std::string parseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  const auto w = parseInt(text.substr(0, x));
  const auto h = x == std::string_view::npos ? std::nullopt : parseInt(text.substr(x + 1));
  if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) {
    return "bad size '" + std::string(text) + "' (WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
           " to " + std::to_string(kMaxSide) + ")";
  }
  width = *w;
  height = *h;
  return "";
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string formatOf(const std::string& output, PlotFormat& format) {
  const std::size_t slash = output.find_last_of('/');
  const std::size_t dot = output.find_last_of('.');
  const std::string ext =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : lower(output.substr(dot));
  if (ext == ".png") {
    format = PlotFormat::png;
  } else if (ext == ".svg") {
    format = PlotFormat::svg;
  } else if (ext == ".pdf") {
    format = PlotFormat::pdf;
  } else {
    return "unknown output type '" + output + "' (the name must end in .png, .svg or .pdf)";
  }
  return "";
}

}  // namespace

std::string parseOptions(const std::vector<std::string>& args, PlotOptions& o) {
  o = PlotOptions{};
  o.columns = {1};  // as the program starts
  bool optionsDone = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsDone || a.size() < 2 || a[0] != '-') {
      o.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsDone = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      o.help = true;
      return "";
    }
    if (a == "-V" || a == "--version") {
      o.version = true;
      return "";
    }
    // An option with a value: "-c 1,2", "-c1,2", "--columns 1,2", "--columns=1,2".
    std::string name = a;
    std::optional<std::string> value;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      }
    } else if (a.size() > 2) {
      name = a.substr(0, 2);
      value = a.substr(2);
    }
    const bool known = name == "-c" || name == "--columns" || name == "-s" || name == "--size" ||
                       name == "-o" || name == "--output" || name == "--separator";
    if (!known) return "unknown option '" + a + "' (see --help)";
    if (!value) {
      if (i + 1 >= args.size()) return "option '" + name + "' needs a value (see --help)";
      value = args[++i];
    }
    std::string err;
    if (name == "-c" || name == "--columns") {
      err = parseColumns(*value, o.columns);
    } else if (name == "-s" || name == "--size") {
      err = parseSize(*value, o.width, o.height);
    } else if (name == "--separator") {
      if (!datafile::separatorFromWord(*value, o.separator))
        err = "bad separator '" + *value + "' (tab, comma, semicolon or space)";
    } else {
      if (value->empty()) err = "the output name is empty";
      o.output = *value;
    }
    if (!err.empty()) return err;
  }
  if (o.output.empty()) return "no output file given (-o OUT.png, OUT.svg or OUT.pdf)";
  if (o.files.empty()) return "no data file given (see --help)";
  return formatOf(o.output, o.format);
}

const char* usageText() {
  return "Usage: corvala-plot [OPTION]... -o OUT.{png,svg,pdf} FILE...\n"
         "Draws the data files into a picture the way Corvala's window draws them,\n"
         "without a display. The first FILE is read as Open reads it, every further\n"
         "one is imported as a further data set (at most 10 in all). The type of the\n"
         "picture follows the output's name: .png, .svg or .pdf. A FILE ending in\n"
         ".gz is read through gzip.\n"
         "\n"
         "  -c, --columns LIST  global columns to draw, numbered as in the column\n"
         "                      dialog: 1 to 12, e.g. 1,2,3 or 1-3 (default 1)\n"
         "  -s, --size WxH      size of the picture in pixels (default 800x600)\n"
         "      --separator SEP how the fields of every file are separated: tab,\n"
         "                      comma, semicolon (a decimal comma is read too) or\n"
         "                      space (any run of spaces and tabs); by default\n"
         "                      comma for names ending in .csv, else tab\n"
         "  -o, --output OUT    the picture to write; it is replaced only once it\n"
         "                      has been written completely\n"
         "  -h, --help          show this text and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Exit status: 0 when the picture was written, 1 when a data file could not\n"
         "be read or the picture could not be written, 2 for a wrong command line.\n";
}
