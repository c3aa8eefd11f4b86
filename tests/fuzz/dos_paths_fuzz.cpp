// DOS paths: whatever path the program is given, no host path leaves its drive. The first
// byte picks an operation, the second where the input splits into two paths. After each
// operation the host paths of both must lie inside a drive root, and nothing beside the
// drives may have changed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "platform/host/drives.h"

namespace fs = std::filesystem;
using platform::host::DriveDos;

namespace {

// One tree serves the whole run: c and d are the host roots of C: and D:, and outside is their
// sibling, with a file that no operation may change.
struct Tree {
  fs::path base, c, d, outside;
  DriveDos* dos = nullptr;
};

void Populate(const Tree& t) {
  for (const fs::path& dir : {t.c / "QX", t.c / "DOOM2", t.c / "Long Directory", t.d / "WADS"})
    fs::create_directories(dir);
  for (const fs::path& file : {t.c / "QX" / "QX.CFG", t.c / "DOOM2" / "doom2.wad",
                               t.c / "Long Directory" / "longname_a.wad", t.d / "WADS" / "A.WAD"})
    std::ofstream(file) << "x";
}

fs::path& RemovedAtExit() {
  static fs::path base;
  return base;
}

Tree& Setup() {
  static Tree t = [] {
    Tree t;
    char pattern[] = "/tmp/qxfuzz-XXXXXX";
    t.base = mkdtemp(pattern);
    t.c = t.base / "c";
    t.d = t.base / "d";
    t.outside = t.base / "outside";
    fs::create_directories(t.outside);
    std::ofstream(t.outside / "SECRET.TXT") << "secret";
    Populate(t);
    platform::host::DosSetup setup;
    setup.drives = {{'C', t.c.string()}, {'D', t.d.string()}};
    setup.programPath = "C:\\QX\\QX.EXE";
    t.dos = new DriveDos(setup);
    return t;
  }();
  static bool removedAtExit = [] {
    // This first call constructs the static path before the handler is registered. Exit work runs
    // in reverse order, so the handler still finds the path alive.
    RemovedAtExit() = t.base;
    return std::atexit([] { fs::remove_all(RemovedAtExit()); }) == 0;
  }();
  (void)removedAtExit;
  return t;
}

// Compares text only: the normal form folds a/../b to b without asking the disk, so links are not
// followed. A .. that is still left climbs above the start of a relative path.
bool Inside(const fs::path& host, const fs::path& root) {
  fs::path p = host.lexically_normal();
  for (const auto& part : p)
    if (part == "..") return false;
  std::string s = p.string(), r = root.string();
  // The slash test keeps out a sibling with the same beginning: for root /tmp/x/c, /tmp/x/c/QX
  // passes and /tmp/x/cd does not.
  return s == r || (s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '/');
}

void CheckInside(Tree& t, const std::string& path) {
  std::string host = t.dos->HostPath(path);
  if (!host.empty())
    fuzz::Check(Inside(host, t.c) || Inside(host, t.d), "a host path stays in its drive");
}

void CheckBesideUntouched(const Tree& t) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(t.base)) names.insert(e.path().filename());
  fuzz::Check(names == std::set<std::string>{"c", "d", "outside"}, "nothing is made beside the drives");
  size_t count = 0;
  for (const auto& e : fs::directory_iterator(t.outside)) count += e.path().filename() == "SECRET.TXT";
  fuzz::Check(count == 1 && fs::file_size(t.outside / "SECRET.TXT") == 6, "outside stays as it was");
}

// Results only decide whether there is a handle or a next step, since a refusal is a valid
// outcome. Opened handles are closed again because the same DriveDos serves the next input.
void Operate(DriveDos& dos, uint8_t op, const std::string& a, const std::string& b) {
  int handle = -1;
  uint32_t done = 0;
  char buffer[16];
  switch (op % 12) {
    case 0: dos.FullPath(a); break;
    case 1:
      if (dos.Open(a, platform::OpenMode::Read, handle) == 0) {
        dos.Read(handle, buffer, sizeof buffer, done);
        dos.Close(handle);
      }
      break;
    case 2:
      if (dos.Create(a, handle) == 0) {
        dos.Write(handle, "data", 4, done);
        dos.Close(handle);
      }
      break;
    case 3: dos.MakeDir(a); break;
    case 4: dos.RemoveDir(a); break;
    case 5: dos.Delete(a); break;
    case 6: dos.Rename(a, b); break;
    case 7: dos.Replace(a, b); break;
    case 8: {
      platform::SearchRec s;
      for (int e = dos.FindFirst(a, platform::fattr::AnyFile, s), n = 0; e == 0 && n < 50; ++n)
        e = dos.FindNext(s);
      break;
    }
    case 9: {
      std::string dir;
      if (dos.ChangeDir(a) == 0) dos.CurrentDir(0, dir);
      dos.MakeDir(b);
      break;
    }
    case 10:
      // Offset 3 lies past the end of the one-byte files Populate makes, so the write has to
      // lengthen them.
      if (dos.Open(a, platform::OpenMode::ReadWrite, handle) == 0) {
        dos.Seek(handle, 3);
        dos.Write(handle, "more", 4, done);
        dos.Truncate(handle);
        dos.Close(handle);
      }
      break;
    default:
      // Only remainder 11 comes here: a relative b is created in the directory just changed to.
      if (dos.ChangeDir(a) == 0 && dos.Create(b, handle) == 0) dos.Close(handle);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Tree& t = Setup();
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // The + 1 lets the cut fall at either end and avoids a division by zero when nothing is left.
  // With 5 bytes and data[1] = 17 the cut is 17 % 6 = 5: a takes all, b is empty.
  size_t cut = data[1] % (rest.size() + 1);
  std::string a = rest.substr(0, cut), b = rest.substr(cut);
  Operate(*t.dos, data[0], a, b);
  // Runs after the operation, so a relative path resolves against the current directory it left.
  CheckInside(t, a);
  CheckInside(t, b);
  CheckBesideUntouched(t);
  // Back to the first state for the next input.
  t.dos->SetCurrentDrive(2);
  // The current directories live on in the shared DriveDos, so they go back to the roots before
  // the directories they may name are removed.
  t.dos->ChangeDir("C:\\");
  t.dos->ChangeDir("D:\\");
  std::error_code ec;
  for (const fs::path& root : {t.c, t.d}) {
    fs::remove_all(root, ec);
    fs::create_directories(root);
  }
  Populate(t);
  return 0;
}
