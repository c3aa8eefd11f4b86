/*
 * Turns a typed program name into the full path of something runnable and remembers which command
 * interpreter to use. FindProgram first makes the name absolute with MakeAbsolute, then lets
 * TryExtensions test it, and falls back to SearchPath only for a bare name. SearchPath sends each
 * non-empty PATH entry through the same two steps. FindCommandInterpreter uses FindProgram as well
 * and keeps its answer in two shared strings until ForgetCommandInterpreter clears them.
 */
#include "launch/program_search.h"

#include <vector>

#include "platform/machine.h"
#include "ui/strings.h"

namespace launch {

std::string CommandInterpreter;
std::string InterpreterArgs;

namespace {

// Set before the search and whatever its outcome, so a missing interpreter is not looked for again
// until ForgetCommandInterpreter runs.
bool interpreterKnown = false;

constexpr size_t MaxPathLength = 66;
constexpr size_t MaxInterpreterArgs = 128;
// The first of these ends the program name in COMSPEC. The arguments start at that character, so a
// switch written straight after the name keeps its slash.
const std::string Separators = ";,=+/\"[]|<> \t";

std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name part as DOS keeps it: 8 characters of name, 3 of extension.
std::string CutToShortName(const std::string& part) {
  // The first dot ends the name part: "MYPROGRAM.EXEC" becomes "MYPROGRA.EXE".
  size_t dot = part.find('.');
  std::string name = part.substr(0, dot).substr(0, 8);
  return dot == std::string::npos ? name : name + "." + part.substr(dot + 1).substr(0, 3);
}

// The name made absolute against the current drive and its current directory, with "."
// and ".." resolved; 0 or a negative failure of the path test.
int MakeAbsolute(const std::string& name, std::string& full) {
  auto& dos = platform::dos();
  std::string rest = name;
  for (char& c : rest)
    if (c == '/') c = '\\';
  int drive = dos.CurrentDrive();
  // A drive without a backslash after it, as in "D:TOOL", starts from the current directory of
  // that drive, not from its root.
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsLetter(rest[0])) return found::DriveNotLetter;
    drive = ui::UpperText(rest.substr(0, 1))[0] - 'A';
    rest = rest.substr(2);
  }
  std::string current;
  // This call also serves as the test that the drive exists.
  if (dos.CurrentDir(drive, current) != 0) return found::InvalidDrive;
  // The drive's colon is already cut off here, so one that remains is misplaced.
  if (rest.find_first_of(":*?") != std::string::npos) return found::BadName;
  if (rest.empty() || rest.back() == '\\') return found::BadName;

  std::vector<std::string> parts;
  if (rest[0] != '\\') {
    // Drops the "C:\" in front; in the root nothing is left and the list stays empty.
    std::string dirs = current.substr(3);
    for (size_t start = 0; start < dirs.size();) {
      size_t cut = dirs.find('\\', start);
      parts.push_back(dirs.substr(start, cut - start));
      start = cut == std::string::npos ? dirs.size() : cut + 1;
    }
  }
  // With C:\GAMES\DOOM current, "..\QX\TOOL" takes DOOM off the list, adds QX and ends as
  // C:\GAMES\QX\TOOL. A leading backslash yields an empty first part, which the loop below skips.
  std::vector<std::string> given;
  for (size_t start = 0; start <= rest.size();) {
    size_t cut = rest.find('\\', start);
    given.push_back(rest.substr(start, cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  const std::string file = given.back();
  given.pop_back();
  for (const std::string& part : given) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Climbing above the root is an error, not a stay in the root.
      if (parts.empty()) return found::BadName;
      parts.pop_back();
    } else if (part[0] == '.') {
      return found::BadName;
    } else {
      parts.push_back(CutToShortName(part));
    }
  }
  // The file part cannot be empty, since a name ending in a backslash was turned away above.
  if (file[0] == '.') return found::BadName;

  std::string dir = std::string(1, char('A' + drive)) + ":";
  for (const std::string& part : parts) dir += "\\" + part;
  full = ui::UpperText(dir + "\\" + CutToShortName(file));
  if (full.size() > MaxPathLength) return found::TooLong;
  // The root needs no test. For other directories only "path not found" counts, so an empty
  // directory passes.
  if (!parts.empty()) {
    platform::SearchRec search;
    if (dos.FindFirst(dir + "\\*.*", platform::fattr::AnyFile, search) == platform::doserr::PathNotFound)
      return found::NoDirectory;
  }
  return 0;
}

// An existing file that is no directory.
bool FileExists(const std::string& path) {
  platform::SearchRec search;
  constexpr uint8_t files = platform::fattr::ReadOnly | platform::fattr::Hidden | platform::fattr::System |
                            platform::fattr::Archive;
  return platform::dos().FindFirst(path, files, search) == 0 && (search.Attr() & platform::fattr::Directory) == 0;
}

// A program the machine runs in its own way without a file (a host command, a source port).
bool Supplied(const std::string& path) {
  platform::ProgramKind kind = platform::Current().exec().MappingOf(platform::dos().FullPath(path));
  return kind == platform::ProgramKind::Host || kind == platform::ProgramKind::Engine;
}

bool Present(const std::string& path) { return FileExists(path) || Supplied(path); }

// Steps 3-4 of the search on one absolute name: the kind found, with `full` rewritten.
int TryExtensions(std::string& full) {
  // Expects the capitals that MakeAbsolute produces, as the extension is compared with ".BAT" as
  // it stands. A given extension is final: no other is tried, and whatever is not .BAT counts as a
  // program.
  std::string dir, name, ext;
  ui::SplitPath(full, dir, name, ext);
  if (!ext.empty()) {
    if (!Present(full)) return found::NotFound;
    full = platform::dos().FullPath(full);
    return ext == ".BAT" ? found::Batch : found::Program;
  }
  // The order decides between files of the same name: TOOL.COM hides TOOL.EXE, which hides
  // TOOL.BAT.
  for (const char* e : {".COM", ".EXE", ".BAT"}) {
    std::string candidate = full + e;
    if (!Present(candidate)) continue;
    full = platform::dos().FullPath(candidate);
    return std::string(e) == ".BAT" ? found::Batch : found::Program;
  }
  return found::NotFound;
}

// FindProgram passes the same string for both parameters. That works because the result is written
// only on a find, just before the return, while the name is needed for each entry.
int SearchPath(const std::string& name, std::string& result) {
  std::string path = platform::dos().GetEnv("PATH");
  for (size_t start = 0; start <= path.size();) {
    size_t cut = path.find(';', start);
    std::string entry = path.substr(start, cut - start);
    // One past the size ends the loop, whose condition still admits a start equal to the size.
    start = cut == std::string::npos ? path.size() + 1 : cut + 1;
    if (entry.empty()) continue;
    if (entry.back() != '\\' && entry.back() != '/') entry += "\\";
    std::string full;
    // An entry with a bad drive or a missing directory is passed over, and the search goes on with
    // the next.
    if (MakeAbsolute(entry + name, full) != 0) continue;
    if (int kind = TryExtensions(full); kind > 0) {
      result = full;
      return kind;
    }
  }
  return found::NotFound;
}

}  // namespace

int FindProgram(std::string& name) {
  // The empty name depends on an earlier FindCommandInterpreter; no search is started here.
  if (name.empty()) return CommandInterpreter.empty() ? found::NoInterpreter : found::Interpreter;
  std::string full;
  // A malformed name ends the search here with its negative code, before the PATH is looked at.
  if (int e = MakeAbsolute(name, full); e != 0) return e;
  if (int kind = TryExtensions(full); kind > 0) {
    name = full;
    return kind;
  }
  // A name that carries a drive or directory is meant for that place alone, so the PATH is not
  // tried.
  if (name.find_first_of(":\\/") != std::string::npos) return found::NotFound;
  return SearchPath(name, name);
}

void FindCommandInterpreter() {
  if (interpreterKnown) return;
  interpreterKnown = true;
  std::string comspec = TrimBlanks(platform::dos().GetEnv("COMSPEC"));
  if (!comspec.empty()) {
    size_t cut = comspec.find_first_of(Separators);
    std::string program = comspec.substr(0, cut);
    std::string args = cut == std::string::npos ? "" : TrimBlanks(comspec.substr(cut)).substr(0, MaxInterpreterArgs);
    int kind = program.empty() ? found::NotFound : FindProgram(program);
    if (kind != found::NotFound) {
      CommandInterpreter = program;
      // Arguments are kept with one blank at the end, which comes on top of the 128 character
      // limit.
      InterpreterArgs = args.empty() ? "" : args + " ";
      return;
    }
  }
  std::string program = "COMMAND.COM";
  // FindProgram rewrites the name to its full path before the choice is made, so the full path is
  // what gets stored.
  CommandInterpreter = FindProgram(program) > 0 ? program : "";
  InterpreterArgs.clear();
}

void ForgetCommandInterpreter() {
  interpreterKnown = false;
  CommandInterpreter.clear();
  InterpreterArgs.clear();
}

}  // namespace launch
