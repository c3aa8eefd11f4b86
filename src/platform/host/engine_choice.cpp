/*
 * Lists the engines a game can run with, tells which one is in use, and saves a new pick to the
 * config file. The text editing is a pure string function; the save around it reads the file,
 * edits the text and swaps the result in by rename. The ChildRunner methods share two maps:
 * programs_ is looked up first and blocks a new pick, chosen_ holds the saved picks. UseEngines
 * has to run first, since it supplies the ports, the picks and the path that the other methods
 * use.
 */
#include "platform/host/engine_choice.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/host/host_machine.h"

namespace platform::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* EnginesSection = "engines";

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
std::string FileNameOf(const std::string& dosPath) { return dosPath.substr(dosPath.find_last_of("\\:") + 1); }

// The same program on the host, whatever link or PATH entry named it.
bool SameProgram(const std::string& a, const std::string& b) {
  // Unless the strings are equal both paths must resolve, so a program that does not exist matches
  // only its own spelling.
  char ra[PATH_MAX], rb[PATH_MAX];
  return a == b || (realpath(a.c_str(), ra) != nullptr && realpath(b.c_str(), rb) != nullptr && std::strcmp(ra, rb) == 0);
}

// What a line of an INI text is.
struct IniLine {
  std::string section;  // the section it opens, lower case; empty for any other line
  std::string key;      // the key it sets, lower case; empty for none
};

IniLine ParseLine(const std::string& raw) {
  IniLine line;
  const std::string t = Trim(raw);
  // Comment lines yield no key, so a commented-out setting is neither replaced nor used as the
  // place to insert after.
  if (t.empty() || t[0] == '#' || t[0] == ';') return line;
  if (t.front() == '[' && t.back() == ']') {
    line.section = Lower(Trim(t.substr(1, t.size() - 2)));
  } else if (size_t eq = t.find('='); eq != std::string::npos) {
    line.key = Lower(Trim(t.substr(0, eq)));
  }
  return line;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

}  // namespace

std::optional<ProgramMap> EngineEntry(const std::string& program, const std::string& engine,
                                      const std::vector<Port>& ports, bool dosRunner) {
  if (Lower(engine) == Lower(DosBoxEngine)) {
    if (dosRunner) return ParseProgramMap(program, "dos");
    return std::nullopt;
  }
  // Only the wanted name is lowered, so the ports' own names have to be in lower case to be found.
  for (const Port& port : ports)
    if (Lower(engine) == port.name) return ParseProgramMap(program, "engine " + port.command);
  return std::nullopt;
}

std::string SetConfigValue(const std::string& text, const std::string& section, const std::string& key,
                           const std::string& value) {
  // A single CRLF anywhere makes the added lines end in CRLF; a replaced line keeps its own end
  // instead.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string setting = key + " = " + value;
  // The text cut into lines, each with its own end (the last may have none).
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  const std::string wantSection = Lower(section), wantKey = Lower(key);
  std::string current;
  // Blank lines and comments do not move it: in "[engines]", "A = x", "", "[other]" it goes from 1
  // to 2, so a new key lands right below "A = x" and above the blank line.
  size_t insertAt = std::string::npos;  // after the last line of the first such section
  bool inFirst = false, seen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const IniLine line = ParseLine(lines[i]);
    if (!line.section.empty()) {
      current = line.section;
      // A later section of the same name is still searched for the key, but a new line goes into
      // the first one.
      inFirst = current == wantSection && !seen;
      seen |= inFirst;
      if (inFirst) insertAt = i + 1;
      continue;
    }
    if (current != wantSection || line.key.empty()) continue;
    if (line.key == wantKey) {
      lines[i] = setting + (lines[i].ends_with("\r\n") ? "\r\n" : lines[i].ends_with("\n") ? "\n" : "");
      return Joined(lines);
    }
    if (inFirst) insertAt = i + 1;
  }
  if (insertAt == std::string::npos) {
    // "a = 1" without a line end gets one and then a blank line before the new section; an empty
    // text starts with the section itself.
    std::string out = text;
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty()) out += eol;
    return out + "[" + section + "]" + eol + setting + eol;
  }
  // The line before the insertion may end without a line end (the file's last line).
  if (!lines[insertAt - 1].ends_with("\n")) lines[insertAt - 1] += eol;
  lines.insert(lines.begin() + long(insertAt), setting + eol);
  return Joined(lines);
}

std::string SaveConfigValue(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) {
  std::error_code ec;
  std::string target = path;
  // Renaming over a link would replace the link and leave the file it leads to unchanged.
  if (fs::is_symlink(path, ec)) target = fs::weakly_canonical(path, ec).string();
  std::string text;
  bool found = false;
  if (std::string why = ReadHostConfig(target, text, found); !why.empty()) return target + ": " + why;
  struct stat st{};
  mode_t mode = 0644;
  if (found && stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (!found) fs::create_directories(fs::path(target).parent_path(), ec);
  const std::string updated = SetConfigValue(text, section, key, value);
  // The temporary file sits in the target's own directory because rename cannot cross file
  // systems.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return target + ": " + std::strerror(errno);
  // mkstemp creates the file for its owner alone, so the mode is set explicitly. A short write
  // counts as a failure.
  bool ok = fchmod(fd, mode) == 0 && write(fd, updated.data(), updated.size()) == ssize_t(updated.size());
  // The call stands before "&& ok" so that it runs even after a failed write; the same order below
  // makes sure the descriptor is closed. Syncing before the rename keeps a crash from leaving the
  // target's name on unwritten data.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    // Taken before unlink, which can change errno.
    const std::string why = std::strerror(errno);
    unlink(temp.c_str());
    return target + ": " + why;
  }
  return "";
}

void ChildRunner::UseEngines(std::vector<Port> ports, std::vector<ProgramMap> chosen, std::string configPath) {
  ports_ = std::move(ports);
  chosen_ = std::move(chosen);
  configPath_ = std::move(configPath);
}

EngineChoice ChildRunner::EnginesOf(const std::string& program) {
  EngineChoice choice;
  // Ports come first and in order, so an index into ports_ is also one into names; DOSBox, when
  // offered, is last. With two ports it has index 2.
  for (const Port& port : ports_) choice.names.push_back(port.name);
  const std::string host = dos_.HostPath(program);
  const bool dosGame = !host.empty() && fs::is_regular_file(host) && !IsHostProgram(host);
  if (dosRunner_ && dosGame) choice.names.push_back(DosBoxEngine);

  const ProgramMap* m = MapIn(programs_, program);
  if (m != nullptr) choice.setBy = m->program;
  else m = MapIn(chosen_, program);
  if (m == nullptr || m->kind == "dos") {
    // A DOS game, mapped to DOSBox or not mapped at all, runs through the DOS runner.
    if (dosRunner_ && dosGame) choice.inUse = int(choice.names.size()) - 1;
    return choice;
  }
  const std::vector<std::string> words = SplitTail(m->command);
  if (m->kind != "engine" || words.empty()) return choice;
  const std::string command = FindHostCommand(words[0]);
  for (size_t i = 0; i < ports_.size(); ++i)
    if (!command.empty() && SameProgram(command, ports_[i].command)) choice.inUse = int(i);
  return choice;
}

std::string ChildRunner::ChooseEngine(const std::string& program, const std::string& name) {
  if (const ProgramMap* m = MapIn(programs_, program)) return "qx.conf [programs] sets " + m->program;
  const std::string key = FileNameOf(program);
  const std::optional<ProgramMap> entry = EngineEntry(key, name, ports_, dosRunner_.has_value());
  if (!entry) return name + " is not here";
  // The file is written before chosen_ changes, so a failed save leaves the running program with
  // its former pick.
  if (std::string why = SaveConfigValue(configPath_, EnginesSection, key, Lower(name)); !why.empty()) return why;
  // Drops every entry for this file name in any case, so that the one added below is the only
  // match.
  for (auto it = chosen_.begin(); it != chosen_.end();) {
    it = Lower(it->program) == Lower(key) ? chosen_.erase(it) : it + 1;
  }
  chosen_.push_back(*entry);
  return "";
}

// An empty result means no objection, which also covers a program without an engine entry and an
// engine whose command is not found.
std::string ChildRunner::NoNetGame(const std::string& program) {
  const ProgramMap* m = MapOf(program);
  if (m == nullptr || m->kind != "engine") return "";
  const std::vector<std::string> words = SplitTail(m->command);
  const std::string command = words.empty() ? "" : FindHostCommand(words[0]);
  if (command.empty() || PortSwitchesOf(command).netGame) return "";
  return command.substr(command.rfind('/') + 1) + " has no net game; the game button's right click picks another.";
}

}  // namespace platform::host
