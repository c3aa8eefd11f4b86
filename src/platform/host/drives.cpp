#include "platform/host/drives.h"

namespace platform::host {

namespace {

bool IsNameChar(unsigned char c) {
  if (c <= ' ' || c == 0x7F) return false;
  static const std::string kBad = "\"*+,./:;<=>?[\\]|";
  return kBad.find(char(c)) == std::string::npos;
}

// DOS matching of one part (name or extension): "?" matches one character or the end,
// "*" matches the rest.
bool MatchPart(const std::string& pat, const std::string& part) {
  size_t i = 0;
  for (; i < pat.size(); ++i) {
    if (pat[i] == '*') return true;
    if (pat[i] == '?') continue;
    if (i >= part.size() || pat[i] != part[i]) return false;
  }
  return i >= part.size();
}

void SplitExt(const std::string& s, std::string& name, std::string& ext) {
  size_t dot = s.find('.');
  name = s.substr(0, dot);
  ext = dot == std::string::npos ? "" : s.substr(dot + 1);
}

}  // namespace

bool IsValidShortName(const std::string& name) {
  if (name == "." || name == "..") return true;
  std::string base, ext;
  SplitExt(name, base, ext);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  for (unsigned char c : base + ext)
    if (!IsNameChar(c)) return false;
  return true;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string pn, pe, nn, ne;
  SplitExt(pattern, pn, pe);
  SplitExt(name, nn, ne);
  if (pattern.find('.') == std::string::npos && pn.find('*') != std::string::npos)
    return MatchPart(pn, nn);  // "*" alone matches every name, with or without extension
  return MatchPart(pn, nn) && MatchPart(pe, ne);
}

}  // namespace platform::host
