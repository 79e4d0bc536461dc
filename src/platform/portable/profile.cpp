// The remembered settings: an INI file read and written whole, in the form
// Qt's settings write ([group], key=value, lists as "a, b", escapes as
// "\x1", "\"", quotes around values with commas), so files of earlier runs
// read as before. Values are bytes throughout; what is not UTF-8 is written
// as it is.
#include "platform/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/replacefile.h"
#include "platform/smallfile.h"

namespace {

std::atomic<bool> enabled{true};
std::mutex fileLock;  // one read and rewrite of the file at a time

// Far more than the settings ever take: anything larger is no settings file.
constexpr std::size_t kFileLimit = std::size_t{1} << 20;

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;  // key, value as the file spells it
};
using Ini = std::vector<Section>;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendHex(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (value >= 16) out += kDigits[value >> 4];
  out += kDigits[value & 15];
}

// Group and key names: "/" is spelt "\", other characters than letters,
// digits, "_", "-" and "." as %XX (or %UXXXX).
std::string keyName(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      out += '/';
    } else if (c == '%' && i + 5 < s.size() && s[i + 1] == 'U' && hexDigit(s[i + 2]) >= 0 &&
               hexDigit(s[i + 3]) >= 0 && hexDigit(s[i + 4]) >= 0 && hexDigit(s[i + 5]) >= 0) {
      unsigned long cp = 0;
      for (std::size_t k = 2; k < 6; ++k) cp = cp * 16 + static_cast<unsigned long>(hexDigit(s[i + k]));
      appendUtf8(out, cp);
      i += 5;
    } else if (c == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
      appendUtf8(out, static_cast<unsigned long>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2])));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string spellKey(std::string_view s) {
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c >= 0x80) {
      out += ch;
    } else {
      out += '%';
      if (c < 16) out += '0';
      appendHex(out, c);
    }
  }
  return out;
}

// The file's lines, a backslash at the end of one joining it to the next.
// False for what no settings file holds: a NUL byte, a group without its
// "]", a line that is neither a group, a value nor a comment.
bool parse(std::string_view text, Ini& ini) {
  if (text.find('\0') != std::string_view::npos) return false;
  ini.clear();
  std::string line;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view piece = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    std::size_t slashes = 0;
    while (slashes < piece.size() && piece[piece.size() - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 1 && !text.empty()) {
      line.append(piece.substr(0, piece.size() - 1));
      continue;
    }
    line.append(piece);
    const std::string_view l = trim(line);
    if (l.empty() || l.front() == ';' || l.front() == '#') {
      line.clear();
      continue;
    }
    if (l.front() == '[') {
      const std::size_t close = l.find(']');
      if (close == std::string_view::npos) return false;
      std::string name = keyName(l.substr(1, close - 1));
      if (name == "General") name.clear();  // the values outside any group
      ini.push_back({std::move(name), {}});
    } else {
      const std::size_t eq = l.find('=');
      if (eq == std::string_view::npos) return false;
      if (ini.empty()) ini.push_back({"", {}});
      ini.back().values.emplace_back(keyName(trim(l.substr(0, eq))), std::string(trim(l.substr(eq + 1))));
    }
    line.clear();
  }
  return true;
}

std::string spell(const Ini& ini) {
  std::string out;
  for (const Section& s : ini) {
    if (s.values.empty()) continue;
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.name.empty() ? std::string("General") : s.name == "General" ? "%General" : spellKey(s.name);
    out += "]\n";
    for (const auto& [key, value] : s.values) {
      out += spellKey(key);
      out += '=';
      out += value;
      out += '\n';
    }
  }
  return out;
}

// "group/name" as the group and the key within it (no group: the values
// outside any).
std::pair<std::string, std::string> splitKey(const std::string& key) {
  const std::size_t slash = key.find('/');
  if (slash == std::string::npos) return {"", key};
  return {key.substr(0, slash), key.substr(slash + 1)};
}

const std::string* find(const Ini& ini, const std::string& key) {
  const auto [group, name] = splitKey(key);
  const std::string* found = nullptr;
  for (const Section& s : ini)
    if (s.name == group)
      for (const auto& [k, v] : s.values)
        if (k == name) found = &v;  // the last one counts
  return found;
}

void put(Ini& ini, const std::string& key, std::string value) {
  const auto [group, name] = splitKey(key);
  Section* section = nullptr;
  for (Section& s : ini) {
    if (s.name != group) continue;
    for (auto& [k, v] : s.values) {
      if (k == name) {
        v = std::move(value);
        return;
      }
    }
    section = &s;
  }
  if (!section) section = &ini.emplace_back(Section{group, {}});
  section->values.emplace_back(name, std::move(value));
}

// The escapes of C, as the file spells control characters and markup.
constexpr char kEscapeLetters[] = "0abfnrtv\"\\";
constexpr char kEscaped[] = {'\0', '\a', '\b', '\f', '\n', '\r', '\t', '\v', '"', '\\'};

char escapeLetter(char c) {
  for (std::size_t k = 0; k < sizeof kEscaped; ++k)
    if (kEscaped[k] == c) return kEscapeLetters[k];
  return '\0';
}

// One item of a value: markup escaped as Qt's settings do, quotes around it
// when it holds a comma, a semicolon or an equals sign, or starts or ends
// with a space. Bytes from 128 on are written as they are.
std::string spellItem(std::string_view s) {
  std::string out;
  bool quotes = false;
  bool escapeNextIfDigit = false;  // "\x1" then "2" would read as "\x12"
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ';' || c == ',' || c == '=') quotes = true;
    if (escapeNextIfDigit && hexDigit(ch) >= 0) {
      out += "\\x";
      appendHex(out, c);
      continue;
    }
    escapeNextIfDigit = false;
    if (const char letter = escapeLetter(ch)) {
      out += '\\';
      out += letter;
      escapeNextIfDigit = c == '\0';
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      appendHex(out, c);
      escapeNextIfDigit = true;
    } else {
      out += ch;
    }
  }
  if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

// A value as written: its items, and whether it is a list (it had a comma
// outside quotes). Escapes stand for characters (written in UTF-8); a
// semicolon outside quotes starts a comment.
struct Items {
  std::vector<std::string> items;
  bool list = false;
};

Items readItems(std::string_view v) {
  Items out;
  std::string item;
  std::size_t kept = 0;  // the item without its trailing spaces outside quotes
  bool quoted = false;
  const auto endItem = [&] {
    item.resize(kept);
    out.items.push_back(std::move(item));
    item.clear();
    kept = 0;
  };
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '"') {
      quoted = !quoted;
      kept = item.size();
    } else if (!quoted && c == ';') {
      break;
    } else if (!quoted && c == ',') {
      endItem();
      out.list = true;
    } else if (!quoted && isBlank(c) && item.empty()) {
      // spaces before an item
    } else if (c == '\\' && i + 1 < v.size()) {
      const char d = v[++i];
      if (d == 'x') {
        unsigned long cp = 0;
        while (i + 1 < v.size() && hexDigit(v[i + 1]) >= 0 && cp < 0x110000)
          cp = cp * 16 + static_cast<unsigned long>(hexDigit(v[++i]));
        appendUtf8(item, cp);
      } else if (d >= '0' && d <= '7') {
        unsigned long cp = static_cast<unsigned long>(d - '0');
        for (int k = 0; k < 2 && i + 1 < v.size() && v[i + 1] >= '0' && v[i + 1] <= '7'; ++k)
          cp = cp * 8 + static_cast<unsigned long>(v[++i] - '0');
        appendUtf8(item, cp);
      } else {
        const char* at = std::strchr(kEscapeLetters, d);
        // \" \' \\ \? and any other letter stand for themselves
        item += at && d != '\0' ? kEscaped[at - kEscapeLetters] : d;
      }
      kept = item.size();
    } else {
      item += c;
      if (quoted || !isBlank(c)) kept = item.size();
    }
  }
  endItem();
  return out;
}

// A text among the values: "@@" starts a text that starts with "@"; any
// other "@" starts a value of another kind.
std::optional<std::string> asText(const std::string& item) {
  if (item.starts_with("@@")) return item.substr(1);
  if (item.starts_with("@")) return std::nullopt;
  return item;
}

std::string spellText(const std::string& text) { return spellItem(text.starts_with("@") ? "@" + text : text); }

// The file's values; empty when it is missing, damaged or not a regular file.
Ini readFile(const std::string& path) {
  Ini ini;
  std::string bytes;
  if (path.empty() || !readSmallFile(path, bytes, kFileLimit) || !parse(bytes, ini)) ini.clear();
  return ini;
}

std::optional<std::string> valueOf(const std::string& key) {
  if (!enabled.load()) return std::nullopt;
  const std::lock_guard<std::mutex> lock(fileLock);
  const Ini ini = readFile(IProfile::fileName());
  const std::string* v = find(ini, key);
  if (!v) return std::nullopt;
  return *v;
}

// Reads the file, changes it and writes it back in one go. A damaged file
// starts anew; one that may not be replaced (a pipe, a device, a folder)
// is left alone and nothing is remembered.
void change(const std::function<void(Ini&)>& edit) {
  if (!enabled.load()) return;
  const std::lock_guard<std::mutex> lock(fileLock);
  const std::string path = IProfile::fileName();
  if (path.empty()) return;
  Ini ini = readFile(path);
  edit(ini);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  AReplaceFile file;
  if (file.begin(path)) return;
  const std::string text = spell(ini);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(file.fd(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the hidden file goes, the old one stays
    done += static_cast<std::size_t>(n);
  }
  (void)file.commit();
}

}  // namespace

void IProfile::setSettingsEnabled(bool on) { enabled.store(on); }
bool IProfile::settingsEnabled() { return enabled.load(); }

std::string IProfile::fileName() {
  std::string folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && config[0] == '/') {
    folder = config;
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    folder = std::string(pw->pw_dir) + "/.config";
  } else {
    return "";
  }
  return folder + "/corvala/corvala.conf";
}

std::optional<std::string> IProfile::text(const std::string& key) {
  const std::optional<std::string> v = valueOf(key);
  if (!v) return std::nullopt;
  const Items items = readItems(*v);
  if (items.list) return std::nullopt;
  return asText(items.items.front());
}

void IProfile::setText(const std::string& key, const std::string& value) {
  change([&](Ini& ini) { put(ini, key, spellText(value)); });
}

std::vector<std::string> IProfile::list(const std::string& key) {
  std::vector<std::string> out;
  const std::optional<std::string> v = valueOf(key);
  if (!v) return out;
  // One entry reads back as a text, none as "@Invalid()".
  for (const std::string& item : readItems(*v).items)
    if (std::optional<std::string> t = asText(item)) out.push_back(std::move(*t));
  return out;
}

void IProfile::setList(const std::string& key, const std::vector<std::string>& values) {
  std::string spelt = values.empty() ? std::string("@Invalid()") : "";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) spelt += ", ";
    spelt += spellText(values[i]);
  }
  change([&](Ini& ini) { put(ini, key, spelt); });
}

std::optional<std::string> IProfile::raw(const std::string& key) {
  const std::optional<std::string> v = valueOf(key);
  if (!v) return std::nullopt;
  const Items items = readItems(*v);
  if (items.list) return std::nullopt;
  return items.items.front();
}

void IProfile::setRaw(const std::vector<std::pair<std::string, std::string>>& values) {
  change([&](Ini& ini) {
    for (const auto& [key, value] : values) put(ini, key, spellItem(value));
  });
}
