/*
 * Finds a program, runs it through the platform layer and folds the outcome into one 16-bit code.
 * ExecProgram remembers drive and directory, locates the command interpreter and hands over to
 * Run, which wraps batch files, takes the redirections out of the parameters, checks their files
 * and starts the program. FailureText and PortWords are cleared at the start of each call, so a
 * caller has to read them before the next one.
 */
#include "launch/exec_program.h"

#include "launch/program_search.h"
#include "platform/machine.h"
#include "platform/rtl.h"

namespace launch {

namespace {

const std::string NameEnds = ";,=+/\"[]|<> \t";

enum class Stream { Input, Output, Error };

struct Redirect {
  std::string input, output, error;  // the names as written
  bool appendOutput = false, appendError = false;
};

// Parses the redirections from the first "<" or ">" to the end and cuts them off the
// parameters; false on a syntax error.
bool ParseRedirection(std::string& params, Redirect& r) {
  // "-x >>log <in" leaves "-x " in params, with log as the appended output and in as the input.
  size_t pos = params.find_first_of("<>");
  if (pos == std::string::npos) return true;
  const std::string text = params;
  params.resize(pos);
  auto skipBlanks = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  };
  for (;;) {
    Stream stream = Stream::Input;
    bool append = false;
    // Here pos is on a "<" or ">". The forms are "<" input, ">" output, ">>" output appended, ">&"
    // error and ">&>" error appended.
    if (text[pos++] == '>') {
      stream = Stream::Output;
      if (pos < text.size() && text[pos] == '>') {
        append = true;
        ++pos;
      } else if (pos < text.size() && text[pos] == '&') {
        stream = Stream::Error;
        if (++pos < text.size() && text[pos] == '>') {
          append = true;
          ++pos;
        }
      }
    }
    skipBlanks();
    size_t end = text.find_first_of(NameEnds, pos);
    std::string name = text.substr(pos, end - pos);
    pos = end == std::string::npos ? text.size() : end;
    std::string& target = stream == Stream::Input ? r.input : stream == Stream::Output ? r.output : r.error;
    // A missing name or a second redirection of the same stream is a syntax error.
    if (name.empty() || !target.empty()) return false;
    target = name;
    if (stream == Stream::Output) r.appendOutput = append;
    if (stream == Stream::Error) r.appendError = append;
    skipBlanks();
    if (pos >= text.size() || (text[pos] != '<' && text[pos] != '>')) return true;
  }
}

// Opens or creates a redirection file the way the run will use it; 0 or the DOS error.
int PrepareFile(const std::string& name, bool forInput, bool append, std::string& full) {
  auto& dos = platform::dos();
  int handle = -1, e;
  if (forInput) e = dos.Open(name, platform::OpenMode::Read, handle);
  else if (append && rtl::Exists(name)) e = dos.Open(name, platform::OpenMode::Write, handle);
  else e = dos.Create(name, handle);
  if (e != 0) return e;
  // The handle served only to prove that the file opens, and to create or empty it where the run
  // writes afresh; the run gets the full path.
  dos.Close(handle);
  full = dos.FullPath(name);
  return 0;
}

int PrepareRedirection(const Redirect& r, platform::Redirection& out) {
  // Input comes first, so a missing input file stops the run before an output file is emptied.
  if (!r.input.empty())
    if (int e = PrepareFile(r.input, true, false, out.input)) return e;
  if (!r.output.empty())
    if (int e = PrepareFile(r.output, false, r.appendOutput, out.output)) return e;
  if (!r.error.empty())
    if (int e = PrepareFile(r.error, false, r.appendError, out.error)) return e;
  out.appendOutput = r.appendOutput;
  out.appendError = r.appendError;
  return 0;
}

uint16_t Run(std::string program, std::string params) {
  int kind = FindProgram(program);
  // A kind of 0 or below is a failure: -3 gives 0203h.
  if (kind <= 0) return uint16_t(result::NotFound + -kind);
  // Redirections are still in params here and are parsed further down, so they apply to the
  // interpreter's whole run.
  if (kind == found::Batch) params = InterpreterArgs + "/c " + program + " " + params;
  if (kind == found::Interpreter) params = InterpreterArgs + params;
  if (kind == found::Batch || kind == found::Interpreter) {
    if (CommandInterpreter.empty()) return result::NoInterpreter;
    program = CommandInterpreter;
  }
  Redirect r;
  if (!ParseRedirection(params, r)) return result::RedirectSyntax;
  platform::Redirection redirect;
  // DOS error 2 gives 0602h, while bad syntax is plain 0600h.
  if (int e = PrepareRedirection(r, redirect)) return uint16_t(result::RedirectSyntax + (e & 0xFF));
  uint16_t code = 0;
  auto& exec = platform::Current().exec();
  int e = exec.Run(program, params, redirect, code);
  if (e != 0) FailureText = exec.FailureText();
  PortWords = exec.LastWords();
  if (e == platform::ProgramMissing) return result::NotFound;
  if (e != 0) return uint16_t(result::ExecFailed + (e & 0xFF));
  return code;
}

}  // namespace

std::string FailureText;
platform::ProgramWords PortWords;

std::string SqueezeBlanks(const std::string& text) {
  std::string out;
  // Only blanks are squeezed, not tabs, and a leading run keeps one: "  a   b" becomes " a b".
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

uint16_t SwapModeOf(uint8_t swapTo) {
  return swapTo == 1 ? swap::File : swapTo == 2 ? swap::Ems : swap::None;
}

uint16_t ExecProgram(const std::string& program, const std::string& parameters, uint16_t, uint16_t, bool,
                     const std::string&) {
  FailureText.clear();
  PortWords = {};
  FindCommandInterpreter();
  auto& dos = platform::dos();
  const int drive = dos.CurrentDrive();
  std::string dir;
  dos.CurrentDir(drive, dir);
  uint16_t code = Run(program, SqueezeBlanks(parameters));
  // Put back because the program may have changed them; a failure here is a runtime error and not
  // a result code.
  if (int e = dos.SetCurrentDrive(drive); e != 0) rtl::RuntimeError(e, dir);
  if (int e = dos.ChangeDir(dir); e != 0) rtl::RuntimeError(e, dir);
  return code;
}

}  // namespace launch
