#include "platform/emu/dos_names.h"

#include <cstdio>
#include <set>

namespace platform::emu {

namespace names {

namespace {

void SplitExt(const std::string& s, std::string& name, std::string& ext) {
  size_t dot = s.find('.');
  name = s.substr(0, dot);
  ext = dot == std::string::npos ? "" : s.substr(dot + 1);
}

// A host name that can stand as its own DOS name: a plain-ASCII 8.3 name.
bool IsHostShortName(const std::string& host) {
  if (host.empty() || host.back() == '.' || host == "." || host == "..") return false;
  for (unsigned char c : host)
    if (c >= 0x80) return false;
  return IsValidShortName(host);
}

// The characters of a host name that can go into an alias, capitals, others as "_".
std::string AliasChars(const std::string& s, size_t max) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() == max) break;
    if (c == ' ' || c == '.') continue;
    out += c < 0x80 && IsNameChar(c) ? Upper(char(c)) : '_';
  }
  return out;
}

// FNV-1a of the whole host name, folded to 16 bits.
uint16_t NameHash(const std::string& host) {
  uint32_t h = 2166136261u;
  for (unsigned char c : host) {
    h ^= c;
    h *= 16777619u;
  }
  return uint16_t(h ^ (h >> 16));
}

// "LON~3F2A.WAD": up to three characters of the name and four hex digits of its hash, so the
// alias depends on the host name alone, whatever else the directory holds (slot paths store
// aliases). Only a clash with a name already taken moves it, to the next free hash value.
std::string MakeAlias(const std::string& host, std::set<std::string>& taken) {
  size_t start = host.find_first_not_of('.');
  std::string name = start == std::string::npos ? "" : host.substr(start);
  size_t dot = name.rfind('.');
  std::string base = AliasChars(name.substr(0, dot), 3);
  std::string ext = dot == std::string::npos ? "" : AliasChars(name.substr(dot + 1), 3);
  if (base.empty()) base = "_";
  const uint16_t hash = NameHash(host);
  for (uint32_t step = 0; step <= 0xFFFF; ++step) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "~%04X", unsigned((hash + step) & 0xFFFF));
    std::string alias = base + tail + (ext.empty() ? "" : "." + ext);
    if (taken.insert(alias).second) return alias;
  }
  return "";  // 65536 names of one shape in one directory: the rest stay out of sight
}

}  // namespace

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string Upper(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

bool IsNameChar(unsigned char c) {
  if (c <= ' ' || c == 0x7F) return false;
  static const std::string kBad = "\"*+,./:;<=>?[\\]|";
  return kBad.find(char(c)) == std::string::npos;
}

std::string NormalizeComponent(const std::string& comp, bool wildcards) {
  std::string base, ext;
  SplitExt(comp, base, ext);
  if (base.empty() || ext.find('.') != std::string::npos) return "";
  for (unsigned char c : base + ext) {
    bool wild = c == '*' || c == '?';
    // Bytes above 7Fh are refused: they would make host names that list back as aliases.
    if (c >= 0x80 || (wild ? !wildcards : !IsNameChar(c))) return "";
  }
  base = Upper(base.substr(0, 8));
  ext = Upper(ext.substr(0, 3));
  return ext.empty() ? base : base + "." + ext;
}

// Valid 8.3 names claim their capitals first, in host-name order; the rest (long names,
// invalid ones, the second of two names equal without case) get aliases.
std::vector<std::string> DosNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> dos(hostNames.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (IsHostShortName(hostNames[i]) && taken.insert(Upper(hostNames[i])).second)
      dos[i] = Upper(hostNames[i]);
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (dos[i].empty()) dos[i] = MakeAlias(hostNames[i], taken);
  return dos;
}

}  // namespace names

namespace {

// One part of the 11-character form DOS compares names in: capitals, padded with blanks,
// "*" filling the rest with "?".
std::string FcbPart(const std::string& s, size_t width) {
  std::string out;
  for (char c : s) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += names::Upper(c);
  }
  out.resize(width, ' ');
  return out;
}

std::string FcbForm(const std::string& s) {
  if (s == "." || s == "..") return FcbPart(s, 11);
  size_t dot = s.find('.');
  return FcbPart(s.substr(0, dot), 8) + FcbPart(dot == std::string::npos ? "" : s.substr(dot + 1), 3);
}

}  // namespace

bool IsValidShortName(const std::string& name) {
  if (name == "." || name == "..") return true;
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  for (unsigned char c : base + ext)
    if (!names::IsNameChar(c)) return false;
  return true;
}

// DOS compares the 11-character forms: "?" matches any character or the blank padding, "*"
// stands for "?" up to the end of its part, and a pattern without "." has a blank extension
// (so "*" matches only names without one; "*.*" matches all).
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string p = FcbForm(pattern), n = FcbForm(name);
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

}  // namespace platform::emu
