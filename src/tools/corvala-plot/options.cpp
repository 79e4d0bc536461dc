#include "options.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

std::string parseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  const auto w = cmdline::parseInt(text.substr(0, x));
  const auto h = x == std::string_view::npos ? std::nullopt : cmdline::parseInt(text.substr(x + 1));
  if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) {
    return "bad size '" + std::string(text) + "' (WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
           " to " + std::to_string(kMaxSide) + ")";
  }
  width = *w;
  height = *h;
  return "";
}

std::string formatOf(const std::string& output, PictureFormat& format) {
  const std::optional<PictureFormat> f = pictureFormatOf(output);
  if (!f) return "unknown output type '" + output + "' (the name must end in .png, .svg or .pdf)";
  format = *f;
  return "";
}

}  // namespace

constexpr cmdline::Option kOptions[] = {
    {"-h", "--help", false, true},       {"-V", "--version", false, true},
    {"-c", "--columns", true, false},    {"-s", "--size", true, false},
    {"-o", "--output", true, false},     {nullptr, "--pool-size", true, false},
    {"-l", "--legend", false, false},
    {nullptr, "--separator", true, false},
};

std::string parseOptions(const std::vector<std::string>& args, PlotOptions& o) {
  o = PlotOptions{};
  o.columns = {1};  // as the program starts
  const std::string err = cmdline::walk(
      args, kOptions,
      [&o](const cmdline::Option& opt, const std::string& value) -> std::string {
        const std::string_view name = opt.longName;
        if (name == "--help") o.help = true;
        if (name == "--version") o.version = true;
        if (name == "--legend") o.legend = true;
        if (name == "--columns") return cmdline::parseColumns(value, o.columns);
        if (name == "--size") return parseSize(value, o.width, o.height);
        if (name == "--pool-size") return cmdline::parsePoolSize(value, o.poolSize);
        if (name == "--separator") return cmdline::parseSeparator(value, o.separator);
        if (name == "--output") {
          o.output = value;
          if (value.empty()) return "the output name is empty";
        }
        return "";
      },
      [&o](const std::string& file) { o.files.push_back(file); });
  if (!err.empty() || o.help || o.version) return err;
  if (o.output.empty()) return "no output file given (-o OUT.png, OUT.svg or OUT.pdf)";
  if (o.files.empty()) return "no data file given (see --help)";
  return formatOf(o.output, o.format);
}

const char* usageText() {
  return "Usage: corvala-plot [OPTION]... -o OUT.{png,svg,pdf} FILE...\n"
         "Draws the data files into a picture the way Corvala's window draws them,\n"
         "without a display. The first FILE is read as Open reads it, every further\n"
         "one is imported as a further data set (at most 10 in all). A FILE of \"-\"\n"
         "is standard input. The type of the picture follows the output's name:\n"
         ".png, .svg or .pdf. A FILE ending in .gz is read through gzip.\n"
         "\n"
         "  -c, --columns LIST  global columns to draw, numbered as in the column\n"
         "                      dialog: 1 to 12, e.g. 1,2,3 or 1-3 (default 1)\n"
         "  -s, --size WxH      size of the picture in pixels (default 800x600)\n"
         "  -l, --legend        a legend at the top right naming each series: the\n"
         "                      column's name from the file's heading line, or\n"
         "                      \"column N\"\n"
         "      --separator SEP how the fields of every file are separated: tab,\n"
         "                      comma, semicolon (a decimal comma is read too) or\n"
         "                      space (any run of spaces and tabs); by default\n"
         "                      comma for names ending in .csv, else tab\n"
         "  -o, --output OUT    the picture to write; it is replaced only once it\n"
         "                      has been written completely\n"
         "      --pool-size N   hold up to N values in all files together (default:\n"
         "                      enough for the files given)\n"
         "  -h, --help          show this text and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Exit status: 0 when the picture was written, 1 when a data file could not\n"
         "be read or the picture could not be written, 2 for a wrong command line.\n";
}
