/*
 * Builds a whole machine in memory for tests, with its drives in a temporary host directory. Keys,
 * mouse events and idle stretches wait in one script, and the program's own reads, polls and
 * delays use it up. The virtual clock lives with that script and moves when the program delays or
 * waits, not with real time. The constructor joins the parts and installs the machine as the
 * current one; afterwards a test pushes input, runs the program through RunProgram and looks at
 * the screen, tones and started programs that were recorded.
 */
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <utility>

#include "platform/absent.h"
#include "platform/cp437.h"
#include "platform/emu/cdrom_mscdex.h"
#include "platform/sim/faulty_dos.h"
#include "platform/vga.h"

namespace platform::sim {

namespace fs = std::filesystem;

namespace {

// Polling an empty script this many times in a row means the program waits for input
// that will never come.
constexpr int kIdlePollLimit = 100000;

// Keeps the text screen, cursor, palette and font as plain data, which the machine's Row, Attr and
// LoadedFont read back. Present has nothing to do because the memory is itself the picture.
class SimVideo : public Video {
 public:
  SimVideo() { SetMode(3); }
  uint8_t* TextMemory() override { return memory_; }
  void SetMode(int mode) override {
    mode_ = mode;
    // Each cell is two bytes, the character and then its attribute, so the whole screen becomes
    // blanks in light grey on black.
    for (int i = 0; i < TextMemorySize; i += 2) {
      memory_[i] = ' ';
      memory_[i + 1] = 0x07;
    }
    col_ = row_ = 1;
    shapeStart_ = 6;
    shapeEnd_ = 7;
    for (int i = 0; i < 256; ++i) StandardDac(i, dac_[i][0], dac_[i][1], dac_[i][2]);
    font_.clear();
  }
  int Mode() override { return mode_; }
  void SetCursor(int col, int row) override { col_ = col; row_ = row; }
  void GetCursor(int& col, int& row) override { col = col_; row = row_; }
  void SetCursorShape(uint8_t start, uint8_t end) override { shapeStart_ = start; shapeEnd_ = end; }
  void GetCursorShape(uint8_t& start, uint8_t& end) override { start = shapeStart_; end = shapeEnd_; }
  void SetDac(int index, uint8_t r, uint8_t g, uint8_t b) override {
    // The index wraps at 256 and a colour keeps its low 6 bits, the range of a VGA DAC: 63 stays
    // 63, while 64 becomes 0.
    dac_[index & 255][0] = r & 63;
    dac_[index & 255][1] = g & 63;
    dac_[index & 255][2] = b & 63;
  }
  void GetDac(int index, uint8_t& r, uint8_t& g, uint8_t& b) override {
    r = dac_[index & 255][0];
    g = dac_[index & 255][1];
    b = dac_[index & 255][2];
  }
  void LoadFont(const uint8_t* glyphs, int height) override {
    // A null pointer or a height out of range leaves the loaded font as it was. The caller's data
    // must hold 256 glyphs of `height` bytes, so 4096 bytes at height 16.
    if (glyphs != nullptr && height > 0 && height <= MaxFontHeight) font_.assign(glyphs, glyphs + 256 * height);
  }
  void Present() override {}

  std::vector<uint8_t> font_;  // the glyphs of the font loaded since the last mode set

 private:
  uint8_t memory_[TextMemorySize]{};
  int mode_ = 3;
  int col_ = 1, row_ = 1;
  uint8_t shapeStart_ = 6, shapeEnd_ = 7;
  uint8_t dac_[256][3]{};
};

// A stretch of virtual time in which the user does nothing.
struct Idle {
  uint64_t ms;
  uint64_t until = 0;  // set when the stretch reaches the head of the script
  bool started = false;
};

// Keyboard and mouse from one script of keys, mouse events and idle stretches.
class SimInput : public Keyboard, public Mouse {
 public:
  explicit SimInput(bool hasMouse) : hasMouse_(hasMouse) {}

  std::deque<std::variant<Key, MouseEvent, Idle>> script;
  uint64_t now = 0;  // the virtual clock, in milliseconds
  int waits = 0;     // WaitInput calls

  bool KeyPressed() override {
    // A look that lets a button change happen is over before the next key shows.
    if (DeliverMouse()) {
      // Anything that shows the script moving on restarts the count, so the limit is reached by
      // fruitless polls in a row and not by their total.
      idlePolls_ = 0;
      return false;
    }
    if (IdleAhead()) {
      // Polling does not move the clock, so a loop that polls without a delay would never see the
      // stretch end; the exception breaks it.
      if (++idlePolls_ > kIdlePollLimit) throw OutOfInput{};
      return false;
    }
    if (!script.empty()) {
      idlePolls_ = 0;
      return std::holds_alternative<Key>(script.front());
    }
    if (++idlePolls_ > kIdlePollLimit) throw OutOfInput{};
    return false;
  }
  // A bare look at the head of the script: it delivers no mouse event, ends no idle stretch and
  // counts no poll.
  bool KeyWaiting() override { return !script.empty() && std::holds_alternative<Key>(script.front()); }
  // Does not wait in real time: the clock jumps to the end of an idle stretch at the head, and
  // mouse events before the key go to the handler. An empty script throws OutOfInput, as no key
  // could ever come.
  Key ReadKey() override {
    while (IdleAhead()) now = std::get<Idle>(script.front()).until;  // waits the stretch out
    while (!script.empty() && std::holds_alternative<MouseEvent>(script.front())) DeliverMouse();
    if (script.empty()) throw OutOfInput{};
    idlePolls_ = 0;
    Key k = std::get<Key>(script.front());
    script.pop_front();
    // Stuffed keys stand at the head, so while there are some, the key just taken was one of them.
    if (stuffed_ > 0) --stuffed_;
    return k;
  }
  void StuffKey(Key key) override {
    // Goes behind the keys stuffed earlier but ahead of the test's own script: stuffing A and then
    // B before a scripted X is read as A, B, X.
    script.insert(script.begin() + std::ptrdiff_t(stuffed_), key);
    ++stuffed_;
  }
  // The keys the program placed in the keyboard buffer: a started program reads them.
  std::vector<Key> TakeStuffed() {
    std::vector<Key> keys;
    for (; stuffed_ > 0; --stuffed_) {
      keys.push_back(std::get<Key>(script.front()));
      script.pop_front();
    }
    return keys;
  }
  bool WaitInput(int timeoutMs) override {
    ++waits;
    if (script.empty()) throw OutOfInput{};
    if (IdleAhead()) {
      const uint64_t until = std::get<Idle>(script.front()).until;
      // The wait ends at the timeout or at the end of the stretch, whichever is first; a negative
      // timeout means no limit. At 100 with the stretch ending at 500, a timeout of 200 stops at
      // 300 and returns false, while one of 1000 stops at 500 and goes on to the input behind it.
      now = timeoutMs < 0 ? until : std::min(until, now + uint64_t(timeoutMs));
      idlePolls_ = 0;
      if (IdleAhead()) return false;
    }
    DeliverMouse();
    return !script.empty();
  }

  // True while an idle stretch at the head of the script lasts; ended ones leave the script.
  bool IdleAhead() {
    while (!script.empty() && std::holds_alternative<Idle>(script.front())) {
      Idle& idle = std::get<Idle>(script.front());
      // The stretch is timed from the first look that finds it at the head, not from when the test
      // pushed it, so the time used by earlier input does not shorten it.
      if (!idle.started) {
        idle.started = true;
        idle.until = now + idle.ms;
      }
      // The end itself is outside the stretch, so one of 0 ms leaves the script at once.
      if (now < idle.until) return true;
      script.pop_front();
    }
    return false;
  }

  // Events at the head of the script reach the handler, as the driver's interrupt would.
  // A button press or release is the last event of one delivery, so that the program sees
  // the button down before it goes up again, as it would with a real hand on the mouse.
  // True when a button changed.
  bool DeliverMouse() {
    if (IdleAhead()) return false;
    while (!script.empty() && std::holds_alternative<MouseEvent>(script.front())) {
      // Copied and taken off the script before the handler runs, so a handler that reads or adds
      // input finds the script already past this event.
      MouseEvent e = std::get<MouseEvent>(script.front());
      script.pop_front();
      col_ = e.col;
      row_ = e.row;
      buttons_ = e.buttons;
      // Position and buttons are set by now, so GetState agrees with the event inside the handler,
      // and they change even when the mask keeps the event from it.
      if (handler_ && (e.events & mask_) != 0) handler_(e);
      // Pure moves run on to the next event; an event with any other bit ends the delivery.
      if ((e.events & ~mouseev::Move) != 0) return true;
    }
    return false;
  }

  // Hides the pointer and drops the handler and its mask, but leaves the script, the position and
  // the buttons alone.
  int Reset() override {
    visible_ = -1;
    handler_ = nullptr;
    mask_ = 0;
    return hasMouse_ ? 2 : 0;
  }
  // A counter, shown at 0 and hidden below. Hides add up, so two of them from 0 need two Shows,
  // while a further Show at 0 changes nothing.
  void Show() override { if (visible_ < 0) ++visible_; }
  void Hide() override { --visible_; }
  void MoveTo(int col, int row) override { col_ = col; row_ = row; }
  void GetState(int& col, int& row, uint16_t& buttons) override {
    col = col_;
    row = row_;
    buttons = buttons_;
  }
  MouseHandler SwapHandler(uint16_t mask, MouseHandler handler, uint16_t& previousMask) override {
    previousMask = mask_;
    mask_ = mask;
    // After the swap the parameter holds the old handler, which is returned so that the caller can
    // put it back.
    std::swap(handler_, handler);
    return handler;
  }
  void GetSpeed(int& h, int& v, int& t) override { h = speedH_; v = speedV_; t = threshold_; }
  void SetSpeed(int h, int v, int t) override { speedH_ = h; speedV_ = v; threshold_ = t; }

 private:
  bool hasMouse_;
  int idlePolls_ = 0;
  size_t stuffed_ = 0;  // at the head of the script
  int visible_ = -1;
  int col_ = 1, row_ = 1;
  uint16_t buttons_ = 0;
  MouseHandler handler_;
  uint16_t mask_ = 0;
  int speedH_ = 50, speedV_ = 50, threshold_ = 64;
};

class SimTimer : public Timer {
 public:
  explicit SimTimer(SimInput& input) : input_(input) {}
  // Moves the clock at once instead of sleeping, then makes one delivery, so at most one button
  // change happens in a delay. A delay of 0 or less still delivers.
  void Delay(int ms) override {
    if (ms > 0) input_.now += uint64_t(ms);
    input_.DeliverMouse();
  }
  // 18.2 ticks a second in whole numbers: 1000 ms gives 18 and 10000 ms gives 182. The product is
  // taken in 64 bits before it is cut to 32.
  uint32_t TickCount() override { return uint32_t(input_.now * 182 / 10000); }
  uint64_t Milliseconds() override { return input_.now; }

 private:
  SimInput& input_;
};

// All 25 rows of video memory in UTF-8, one per line.
std::string ScreenOf(const uint8_t* memory) {
  std::string s;
  for (int r = 0; r < ScreenRows; ++r) {
    std::string row;
    // Steps over the attribute bytes. The row is gathered in code page 437 first and converted as
    // a whole.
    for (int c = 0; c < ScreenCols; ++c) row.push_back(char(memory[(r * ScreenCols + c) * 2]));
    s += Cp437ToUtf8(row) + "\n";
  }
  return s;
}

// A tone shows the frame first, as the terminal does: what was on the screen is kept with it.
class SimSpeaker : public Speaker {
 public:
  explicit SimSpeaker(SimVideo& video) : video_(video) {}
  void Tone(int frequency, int ms) override {
    video_.Present();
    // Both lists grow together, so a tone and its screen share an index.
    tones.emplace_back(frequency, ms);
    screens.push_back(ScreenOf(video_.TextMemory()));
  }
  std::vector<std::pair<int, int>> tones;
  std::vector<std::string> screens;

 private:
  SimVideo& video_;
};

class SimExec : public Exec {
 public:
  SimExec(SimMachine& machine, Dos& dos, SimInput& input, std::vector<emu::ProgramMap> programs)
      : machine_(machine), dos_(dos), input_(input), programs_(std::move(programs)) {}
  int Run(const std::string& program, const std::string& tail, const Redirection& redirect,
          uint16_t& result) override {
    std::string dir;
    dos_.CurrentDir(dos_.CurrentDrive(), dir);
    // Taking the stuffed keys and the offer empties both, so they go to this program and not to
    // the next one started.
    SimMachine::ExecCall call{program, tail, dir, redirect, input_.TakeStuffed(), std::exchange(offer_, "")};
    // Recorded before the error is looked at, so a start that fails is in the list too.
    machine_.execCalls.push_back(call);
    result = 0;
    if (machine_.execError != 0) return machine_.execError;
    result = machine_.execResult ? machine_.execResult(call) : 0;
    return 0;
  }
  // The programs of SimOptions::programs are mapped by their DOS names, and recorded as any other.
  ProgramKind MappingOf(const std::string& program) override {
    // Without a backslash or colon the search gives npos, and adding 1 wraps to 0, which keeps the
    // whole name. C:\GAMES\PLAY.EXE becomes PLAY.EXE.
    const std::string name = UpperName(program.substr(program.find_last_of("\\:") + 1));
    // The first entry with the name decides, whatever the case of its letters. A kind other than
    // engine or host counts as Dos, and a program not listed is a File.
    for (const emu::ProgramMap& m : programs_)
      if (UpperName(m.program) == name) return m.kind == "engine" ? ProgramKind::Engine : m.kind == "host" ? ProgramKind::Host : ProgramKind::Dos;
    return ProgramKind::File;
  }
  void OfferNetGame(const std::string& text) override { offer_ = text; }
  std::string FindNetHost(const std::string& port) override {
    machine_.lanSearches.push_back(port);
    return machine_.lanHost;
  }
  OfferFetch FetchNetOffer(const std::string& address, size_t limit, std::string& text) override {
    machine_.offerAddresses.push_back(address);
    auto far = machine_.farOffers.find(address);
    // One character more than the limit is kept so that the next line can tell a text that fits
    // from one that was cut: with a limit of 10, a text of 30 is cut to 11 and reported as
    // TooLong.
    text = far == machine_.farOffers.end() ? "" : far->second.substr(0, limit + 1);
    return text.empty() ? OfferFetch::None : text.size() > limit ? OfferFetch::TooLong : OfferFetch::Got;
  }
  EngineChoice EnginesOf(const std::string&) override { return machine_.engines; }
  std::string ChooseEngine(const std::string& program, const std::string& name) override {
    machine_.chosenEngines.emplace_back(program, name);
    return machine_.chooseAnswer;
  }
  std::string NoNetGame(const std::string&) override { return machine_.noNetGame; }

 private:
  static std::string UpperName(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  SimMachine& machine_;
  Dos& dos_;
  SimInput& input_;
  std::vector<emu::ProgramMap> programs_;
  std::string offer_;
};

std::string MakeTempRoot() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qxsim-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in a zero
  // byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) std::abort();
  return buf.data();
}

emu::DosSetup MakeSetup(const SimOptions& options, const std::string& root) {
  emu::DosSetup setup;
  auto add = [&](char letter, bool cdrom, bool readOnly) {
    // Each drive is a directory named by its letter under the root, the layout HostRoot relies on.
    std::string dir = root + "/" + letter;
    fs::create_directories(dir);
    setup.drives.push_back({letter, dir, cdrom, readOnly});
  };
  add('C', false, false);
  for (char d : options.extraDrives) add(d, false, false);
  for (char d : options.cdromDrives) add(d, true, false);
  add('Z', false, true);
  // Written through the host's file system, so the read-only mark on drive Z does not stand in the
  // way.
  std::ofstream(root + "/Z/COMMAND.COM") << "QX built-in command interpreter\r\n";
  setup.programPath = options.programPath;
  setup.arguments = options.arguments;
  setup.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}, {"PATH", "Z:\\"}};
  for (const auto& variable : options.environment) {
    // A variable from the options replaces a default of exactly the same name, case included;
    // others are added at the end.
    auto same = [&variable](const auto& v) { return v.first == variable.first; };
    auto it = std::find_if(setup.environment.begin(), setup.environment.end(), same);
    if (it != setup.environment.end()) it->second = variable.second;
    else setup.environment.push_back(variable);
  }
  setup.currentDrive = 'C';
  return setup;
}

}  // namespace

// The test program must fill this in before it makes a machine: the constructor aborts without
// `drives`, and also without `childRunner` when hostExec is set.
SimHostParts HostParts;

// The order of the members matters: the timer refers to the input and the speaker to the video,
// and members are destroyed in reverse, so exec and cdrom go before the dos and timer they were
// built on.
struct SimMachine::Impl {
  std::string root;
  std::unique_ptr<FaultyDos> dos;
  SimVideo video;
  SimInput input;
  SimTimer timer{input};
  SimSpeaker speaker{video};
  std::unique_ptr<Exec> exec;
  emu::SerialBus serial;
  SimCdDrive* cdDrive = nullptr;  // owned by cdrom
  std::unique_ptr<CdRom> cdrom;
  std::string report;
  explicit Impl(bool mouse) : input(mouse) {}
};

SimMachine::SimMachine(SimOptions options) : impl_(std::make_unique<Impl>(options.mouse)) {
  impl_->root = MakeTempRoot();
  if (HostParts.drives == nullptr || (options.hostExec && HostParts.childRunner == nullptr)) {
    std::fputs("sim machine: the test program installed no drives or child runner (HostParts)\n", stderr);
    std::abort();
  }
  impl_->dos = std::make_unique<FaultyDos>(HostParts.drives(MakeSetup(options, impl_->root)));
  if (options.hostExec) impl_->exec = HostParts.childRunner(*impl_->dos, options.programs);
  else impl_->exec = std::make_unique<SimExec>(*this, *impl_->dos, impl_->input, options.programs);
  if (options.cdAudioDrive != 0) {
    auto drive = std::make_unique<SimCdDrive>(impl_->timer);
    // The plain pointer is taken before ownership moves into the CD-ROM layer, and is how CdDrive
    // reaches the drive later.
    impl_->cdDrive = drive.get();
    std::vector<emu::CdAudioDrive> drives;
    drives.push_back({options.cdAudioDrive, std::move(drive)});
    impl_->cdrom = std::make_unique<emu::MscdexCdRom>(std::move(drives), [this] { return impl_->timer.Milliseconds(); });
  } else {
    impl_->cdrom = std::make_unique<NoCdRom>();
  }
  Install(this);
  const std::string& dir = options.currentDir;
  if (!dir.empty()) {
    // Create each level of the directory on its drive, then make it current.
    std::string path;
    size_t start = 0;
    while (start <= dir.size()) {
      size_t cut = dir.find('\\', start);
      path = dir.substr(0, cut);
      // For C:\A\B the passes give C:, C:\A and C:\A\B, and the bare drive is skipped. Results are
      // not looked at, so a level that already exists does not stop the walk.
      if (path.size() > 2) impl_->dos->MakeDir(path);
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
    // Drives count from 0 for A, so C is 2. The directory must therefore begin with a capital
    // drive letter.
    impl_->dos->SetCurrentDrive(dir[0] - 'A');
    impl_->dos->ChangeDir(dir);
  }
}

SimMachine::~SimMachine() {
  // A machine installed later stays in place when this one goes.
  if (&Current() == this) Install(nullptr);
  std::error_code ec;
  // The error code form does not throw on a host file error, which in a destructor would end the
  // test program.
  fs::remove_all(impl_->root, ec);
}

Dos& SimMachine::dos() { return *impl_->dos; }
Video& SimMachine::video() { return impl_->video; }
Keyboard& SimMachine::keyboard() { return impl_->input; }
Mouse& SimMachine::mouse() { return impl_->input; }
Timer& SimMachine::timer() { return impl_->timer; }
Speaker& SimMachine::speaker() { return impl_->speaker; }
Exec& SimMachine::exec() { return *impl_->exec; }
Serial& SimMachine::serial() { return impl_->serial; }
CdRom& SimMachine::cdrom() { return *impl_->cdrom; }
SimCdDrive& SimMachine::CdDrive() {
  if (impl_->cdDrive == nullptr) std::abort();  // the machine was made without one
  return *impl_->cdDrive;
}

void SimMachine::Terminate(int code, const std::string& report) {
  // Stored before the throw, so Report still has the text after RunProgram has caught the exit.
  impl_->report = report;
  throw Terminated{code};
}

std::string SimMachine::Report() const { return impl_->report; }

std::string SimMachine::HostRoot(char drive) const { return impl_->root + "/" + char(std::toupper(drive)); }

std::string SimMachine::HostFile(const std::string& dosPath) { return impl_->dos->HostPath(dosPath); }

// Replaces the hook in use; an empty one turns the faults off.
void SimMachine::InjectFaults(FaultHook hook) { impl_->dos->hook = std::move(hook); }

void SimMachine::PushKey(uint8_t ch, uint8_t scan) { impl_->input.script.emplace_back(Key{ch, scan}); }
// Keys without a character, such as the arrows, have character 0 and are told apart by their scan
// code.
void SimMachine::PushScan(uint8_t scan) { PushKey(0, scan); }
void SimMachine::PushText(const std::string& text) {
  for (unsigned char c : text) PushKey(c, 0);
}
void SimMachine::PushMouse(const MouseEvent& event) { impl_->input.script.emplace_back(event); }
void SimMachine::PushIdle(uint64_t ms) { impl_->input.script.emplace_back(Idle{ms}); }
// The press and the release are two events, and a button change ends a delivery, so the program
// gets a chance to see the button down in between.
void SimMachine::Click(int col, int row, bool right) {
  uint16_t button = right ? mousebtn::Right : mousebtn::Left;
  PushMouse({right ? mouseev::RightDown : mouseev::LeftDown, button, col, row});
  PushMouse({right ? mouseev::RightUp : mouseev::LeftUp, 0, col, row});
}
// Counts whatever is left in the script, mouse events and idle stretches as well as keys.
size_t SimMachine::PendingInput() const { return impl_->input.script.size(); }

std::string SimMachine::Row(int row) const {
  std::string s;
  for (int c = 1; c <= ScreenCols; ++c) s.push_back(char(Char(c, row)));
  return s;
}
std::string SimMachine::RowUtf8(int row) const { return Cp437ToUtf8(Row(row)); }
uint8_t SimMachine::Char(int col, int row) const {
  // Columns and rows count from 1. On an 80-column screen, column 3 of row 2 is cell 82, with its
  // character at byte 164 and its attribute at 165.
  return impl_->video.TextMemory()[((row - 1) * ScreenCols + col - 1) * 2];
}
uint8_t SimMachine::Attr(int col, int row) const {
  return impl_->video.TextMemory()[((row - 1) * ScreenCols + col - 1) * 2 + 1];
}
std::string SimMachine::Screen() const { return ScreenOf(impl_->video.TextMemory()); }
SimLine& SimMachine::AttachLine(int port) {
  auto line = std::make_unique<SimLine>();
  // The reference is taken before the pointer is moved away; the line itself stays where it is in
  // memory.
  SimLine& far = *line;
  AttachLine(port, std::move(line));
  return far;
}

void SimMachine::AttachLine(int port, std::unique_ptr<emu::LineBackend> line) {
  impl_->serial.Connect(port, std::move(line));
}

uint64_t SimMachine::Now() const { return impl_->input.now; }
int SimMachine::WaitCount() const { return impl_->input.waits; }
std::vector<std::pair<int, int>> SimMachine::Tones() const { return impl_->speaker.tones; }
std::string SimMachine::ScreenAtTone(size_t index) const {
  // An index past the last tone gives an empty string.
  return index < impl_->speaker.screens.size() ? impl_->speaker.screens[index] : std::string();
}
std::vector<uint8_t> SimMachine::LoadedFont() const { return impl_->video.font_; }

}  // namespace platform::sim

namespace platform::sim {

// Gives the exit code when the program ends through Terminate, and -1 when the body simply
// returns. Just Terminated is caught here; other exceptions pass on to the test.
int RunProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (const Terminated& t) {
    return t.code;
  }
  return -1;
}

}  // namespace platform::sim
