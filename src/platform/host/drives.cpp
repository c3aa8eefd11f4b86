#include "platform/host/drives.h"
#include "platform/emu/dos_names.h"
#include "platform/emu/dos_paths.h"
#include "platform/host/file_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

namespace platform::host {

using emu::DosDir;
using emu::DosPath;
using emu::names::Upper;

namespace {

constexpr int kFirstHandle = 5;
constexpr int kMaxHandles = 250;
constexpr uint32_t kFreeBlock = 589824;  // 576 KB, a well-kept DOS machine

std::string Join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// --- host errors -------------------------------------------------------------------------

int FromErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: return doserr::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return doserr::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case EINVAL: return doserr::AccessDenied;
    case EMFILE:
    case ENFILE: return doserr::TooManyOpenFiles;
    case EXDEV: return doserr::NotSameDevice;
    default: return fallback;
  }
}

// Whether the write permission bits that apply to us allow writing. Deliberately not
// access(2): running as root must not make every read-only file writable.
bool Writable(const struct stat& st) {
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  if (group_member(st.st_gid)) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

uint32_t Clamp32(off_t v) { return v > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(v); }

uint32_t PackTime(time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);  // 1 Jan 1980, the first DOS date
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  return uint32_t(year - 1980) << 25 | uint32_t(tm.tm_mon + 1) << 21 | uint32_t(tm.tm_mday) << 16 |
         uint32_t(tm.tm_hour) << 11 | uint32_t(tm.tm_min) << 5 | uint32_t(tm.tm_sec / 2);
}

// --- names -------------------------------------------------------------------------------

struct HostEntry {
  std::string host;  // name in the host directory
  std::string dos;   // its DOS name or alias
  struct stat st {};
};

// What looking at the host costs, for the whole process: directories read for their names
// and entries looked at one by one.
DriveDos::HostWork work;

bool LookAt(const std::string& path, struct stat& st) {
  ++work.entryLooks;
  return stat(path.c_str(), &st) == 0;
}

// The entries of a host directory with their DOS names, in byte order of the host names. Only
// links are looked at (to leave out dangling ones, which do not exist for DOS); the others
// carry the kind of file the directory lists them as in `st.st_mode`, and nothing else.
std::vector<HostEntry> ReadHostDir(const std::string& dir) {
  std::vector<HostEntry> entries;
  DIR* d = opendir(dir.c_str());
  if (!d) return entries;
  ++work.directoryReads;
  while (const dirent* de = readdir(d)) {
    HostEntry e;
    e.host = de->d_name;
    if (e.host == "." || e.host == "..") continue;
    bool look = de->d_type == DT_LNK || de->d_type == DT_UNKNOWN;
    e.st.st_mode = DTTOIF(de->d_type);
    if (!look || LookAt(Join(dir, e.host), e.st)) entries.push_back(std::move(e));
  }
  closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.host < b.host; });
  std::vector<std::string> hostNames;
  for (const HostEntry& e : entries) hostNames.push_back(e.host);
  std::vector<std::string> dosNames = emu::names::DosNames(hostNames);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].dos = std::move(dosNames[i]);
  return entries;
}

// The same sorted by DOS name: the order a directory search returns.
std::vector<HostEntry> ListHostDir(const std::string& dir) {
  std::vector<HostEntry> entries = ReadHostDir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.dos < b.dos; });
  return entries;
}

// Name lookups read a directory again only when it has changed: its names are kept with the
// directory's identity and times, which every change of a name moves. QX's own changes are
// applied to the kept names as it makes them, so a directory QX works in is not read again for
// each of its own files. File times are coarser than the changes they record (a clock tick where
// they have nanoseconds, up to two seconds where they have whole seconds), so names read within
// that time of the directory's last change, or changed by QX where times have whole seconds,
// may lack another program's change: a name they lack, or one gone from the disk, is looked for
// in the directory again.
class DirCache {
 public:
  const std::vector<HostEntry>& Names(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
      listings_.erase(dir);
      return none_;
    }
    auto it = listings_.find(dir);
    if (it != listings_.end() && Same(it->second.st, st)) return it->second.names;
    if (it == listings_.end() && listings_.size() >= kMaxListings) listings_.clear();
    Listing& kept = listings_[dir];
    kept = {st, ReadHostDir(dir), Settled(st)};
    return kept.names;
  }

  // Whether the kept names may lack a change that another program made.
  bool Unsure(const std::string& dir) const {
    auto it = listings_.find(dir);
    return it != listings_.end() && !it->second.settled;
  }

  void Forget(const std::string& dir) { listings_.erase(dir); }
  void ForgetAll() { listings_.clear(); }

  // QX added a name to the directory, or removed one (either may be empty): the kept names
  // follow, with the directory's new times. Names kept for directories below a removed one
  // are dropped when their directory is not found.
  void Changed(const std::string& dir, const std::string& added, const std::string& removed) {
    auto it = listings_.find(dir);
    if (it == listings_.end()) return;
    Listing& kept = it->second;
    if (!Removed(kept.names, removed) || !Added(kept.names, added)) kept.names = Renamed(kept.names, added, removed);
    if (stat(dir.c_str(), &kept.st) != 0) return Forget(dir);
    kept.settled = FineTimes(kept.st);
  }

 private:
  static constexpr size_t kMaxListings = 256;
  static constexpr int64_t kFineTick = 50'000'000;       // ns: well above any kernel's clock tick
  static constexpr int64_t kCoarseTick = 2'000'000'000;  // FAT keeps times in steps of two seconds
  struct Listing {
    struct stat st;
    std::vector<HostEntry> names;
    bool settled;  // no change of another program can hide behind the directory's times
  };
  static bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  }
  static bool Same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim) &&
           SameTime(a.st_ctim, b.st_ctim);
  }
  // Times with nanoseconds move at every clock tick; whole seconds may stand for two.
  static bool FineTimes(const struct stat& st) { return st.st_mtim.tv_nsec != 0 || st.st_ctim.tv_nsec != 0; }
  static int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }
  static bool Settled(const struct stat& st) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t age = Ns(now) - std::max(Ns(st.st_mtim), Ns(st.st_ctim));
    return age >= (FineTimes(st) ? kFineTick : kCoarseTick);
  }
  static bool Taken(const std::vector<HostEntry>& names, const std::string& dos) {
    return std::any_of(names.begin(), names.end(), [&](const HostEntry& e) { return e.dos == dos; });
  }
  static auto At(std::vector<HostEntry>& names, const std::string& host) {
    return std::lower_bound(names.begin(), names.end(), host,
                            [](const HostEntry& e, const std::string& h) { return e.host < h; });
  }
  // Removes a name whose DOS name no other name can take in its place (its own capitals, not
  // an alias's shape, no other name equal without case); false when the names must be made again.
  static bool Removed(std::vector<HostEntry>& names, const std::string& host) {
    if (host.empty()) return true;
    auto at = At(names, host);
    if (at == names.end() || at->host != host) return true;
    if (at->dos != emu::names::Upper(host) || at->dos.find('~') != std::string::npos) return false;
    for (const HostEntry& e : names)
      if (e.host != host && emu::names::Upper(e.host) == at->dos) return false;
    names.erase(at);
    return true;
  }
  // Adds a name whose DOS name, made from it alone, no other name has: nothing else moves.
  static bool Added(std::vector<HostEntry>& names, const std::string& host) {
    if (host.empty()) return true;
    auto at = At(names, host);
    if (at != names.end() && at->host == host) return true;
    std::string dos = emu::names::DosNames({host}).front();
    if (Taken(names, dos)) return false;
    HostEntry e;
    e.host = host;
    e.dos = dos;
    names.insert(at, std::move(e));
    return true;
  }
  // The names made again, as reading the directory would give them.
  static std::vector<HostEntry> Renamed(const std::vector<HostEntry>& names, const std::string& added,
                                        const std::string& removed) {
    std::vector<std::string> hostNames;
    for (const HostEntry& e : names)
      if (e.host != removed && e.host != added) hostNames.push_back(e.host);
    if (!added.empty()) hostNames.insert(std::upper_bound(hostNames.begin(), hostNames.end(), added), added);
    std::vector<std::string> dosNames = emu::names::DosNames(hostNames);
    std::vector<HostEntry> entries(hostNames.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].host = std::move(hostNames[i]);
      entries[i].dos = std::move(dosNames[i]);
    }
    return entries;
  }

  std::map<std::string, Listing> listings_;
  const std::vector<HostEntry> none_{};
};

std::optional<HostEntry> FindEntry(DirCache& cache, const std::string& dir, const std::string& dosName) {
  const uint64_t reads = work.directoryReads;
  for (int pass = 0; pass < 2; ++pass) {
    for (const HostEntry& e : cache.Names(dir))
      if (e.dos == dosName) {
        HostEntry found = e;
        if (LookAt(Join(dir, e.host), found.st)) return found;
        break;
      }
    // Names just read are the directory as it is.
    if (work.directoryReads != reads || !cache.Unsure(dir)) break;
    cache.Forget(dir);
  }
  return std::nullopt;
}

// What a DOS path names on the host. The directories leading to it exist; the last
// component may not (then hostName is the DOS name it would be created under).
struct Target {
  int drive = 0;
  std::vector<std::string> parts;  // DOS names; existing ones as the directory lists them
  std::string hostDir;             // the directory holding the last component
  std::string hostName;            // empty for the root itself
  bool exists = false;
  struct stat st {};

  std::string HostPath() const { return hostName.empty() ? hostDir : Join(hostDir, hostName); }
  bool IsDir() const { return exists && S_ISDIR(st.st_mode); }
  bool IsRoot() const { return parts.empty(); }
};

std::string ParentOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A changed name survives a crash only once its directory is on the disk too. File systems
// that cannot sync a directory (EINVAL) keep their names by other means.
int SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return doserr::WriteFault;
  int r = ::fsync(fd);
  int err = errno;
  ::close(fd);
  return r == 0 || err == EINVAL ? doserr::None : doserr::WriteFault;
}

int SyncRename(const std::string& from, const std::string& to) {
  int e = SyncDir(ParentOf(to));
  if (e == doserr::None && ParentOf(from) != ParentOf(to)) e = SyncDir(ParentOf(from));
  return e;
}

// A rename that never replaces an existing name.
int RenameNoReplace(const std::string& from, const std::string& to) {
  int r = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r != 0 && (errno == EINVAL || errno == ENOSYS))  // file systems without NOREPLACE
    r = ::rename(from.c_str(), to.c_str());
  return r == 0 ? doserr::None : FromErrno(errno, doserr::AccessDenied);
}

// A name for a replacement file that no other process picks at the same time: the process
// and a counter, mixed, with O_EXCL settling the rare clash.
std::string ReplacementName() {
  static uint32_t counter = 0;
  uint32_t h = uint32_t(getpid()) * 2654435761u ^ (++counter * 40503u) ^ uint32_t(std::clock());
  char name[16];
  std::snprintf(name, sizeof name, "QX%06X.$$$", unsigned(h & 0xFFFFFF));
  return name;
}

// QX's own replacement files: "QX", six capital hexadecimal digits, ".$$$".
bool IsReplacementName(const std::string& name) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  return name.size() == 12 && name.starts_with("QX") && name.ends_with(".$$$") &&
         std::all_of(name.begin() + 2, name.begin() + 8, hex);
}

// A running QX holds the lock of the replacement it writes from just after creating it; a
// file that nobody holds and that has not changed for a while was left by a QX that died.
constexpr time_t kStaleAfter = 10;

void RemoveIfStale(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::time(nullptr) - st.st_mtime >= kStaleAfter &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    ::unlink(path.c_str());
  ::close(fd);
}

void RemoveStaleIn(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (const dirent* de = readdir(d))
    if (IsReplacementName(de->d_name)) RemoveIfStale(Join(dir, de->d_name));
  closedir(d);
}

}  // namespace

// --- the drives --------------------------------------------------------------------------

struct OpenFile {
  int fd = -1;
  OpenMode mode = OpenMode::Read;
  // A replacement: the new file, the file it takes the place of, and whether that exists.
  std::string tempPath, finalPath;
  bool replaces = false;
  bool reserved = false;  // room was taken ahead: what is left past the end goes at Close
};

struct Drive {
  DriveMap map;
  std::vector<std::string> cwd;  // DOS names from the root
};

struct DriveDos::Impl {
  DosSetup setup;
  std::array<std::optional<Drive>, 26> drives;
  emu::DriveDirs dirs{};  // the drives' current directories, for the path parser
  int current = 2;
  std::map<int, OpenFile> files;
  DirCache names;

  // A rename of QX's own: the name leaves one directory's kept names and joins another's.
  void Moved(const Target& from, const Target& to) {
    names.Changed(from.hostDir, "", from.hostName);
    names.Changed(to.hostDir, to.hostName, "");
  }

  Drive* DriveAt(int drive) {
    return drive >= 0 && drive < 26 && drives[drive] ? &*drives[drive] : nullptr;
  }

  int Parse(const std::string& path, bool pattern, DosPath& out) {
    return emu::ParseDosPath(path, pattern, current, dirs, out);
  }

  // The one resolver: every operation on a path goes through here. With `pattern` the last
  // component is a search mask and is not looked up.
  int Locate(const std::string& path, Target& t, bool pattern = false) {
    DosPath p;
    if (int e = Parse(path, pattern, p)) return e;
    t = Target{};
    t.drive = p.drive;
    t.parts = p.parts;
    t.hostDir = drives[p.drive]->map.root;
    if (stat(t.hostDir.c_str(), &t.st) != 0 || !S_ISDIR(t.st.st_mode)) return doserr::PathNotFound;
    if (t.parts.empty()) {
      t.exists = !pattern;
      return doserr::None;
    }
    for (size_t i = 0; i + 1 < t.parts.size(); ++i) {
      auto e = FindEntry(names, t.hostDir, t.parts[i]);
      if (!e || !S_ISDIR(e->st.st_mode)) return doserr::PathNotFound;
      t.parts[i] = e->dos;
      t.hostDir = Join(t.hostDir, e->host);
    }
    t.hostName = t.parts.back();
    if (pattern) return doserr::None;
    if (auto e = FindEntry(names, t.hostDir, t.parts.back())) {
      t.hostName = e->host;
      t.st = e->st;
      t.exists = true;
    }
    return doserr::None;
  }

  bool ReadOnlyDrive(const Target& t) { return drives[t.drive]->map.readOnly; }
  bool ReadOnlyFile(const Target& t) { return ReadOnlyDrive(t) || !Writable(t.st); }

  // What a search returns for an entry that was looked at.
  DirEntry Found(const HostEntry& e, bool readOnlyDrive) {
    uint32_t size = S_ISDIR(e.st.st_mode) ? 0 : Clamp32(e.st.st_size);
    return {e.dos, Attributes(e, readOnlyDrive), size, PackTime(e.st.st_mtime)};
  }

  uint8_t Attributes(const HostEntry& e, bool readOnlyDrive) {
    uint8_t a = 0;
    if (S_ISDIR(e.st.st_mode)) {
      a |= fattr::Directory;
    } else {
      a |= fattr::Archive;
      if (readOnlyDrive || !Writable(e.st)) a |= fattr::ReadOnly;
    }
    if (e.host[0] == '.') a |= fattr::Hidden;
    return a;
  }

  int AddHandle(int fd, OpenMode mode, int& handle) {
    for (int h = kFirstHandle; h < kFirstHandle + kMaxHandles; ++h) {
      if (files.count(h)) continue;
      files[h] = OpenFile{fd, mode, {}, {}, false};
      handle = h;
      return doserr::None;
    }
    ::close(fd);
    return doserr::TooManyOpenFiles;
  }

  OpenFile* FileAt(int handle) {
    auto it = files.find(handle);
    return it == files.end() ? nullptr : &it->second;
  }
};

DriveDos::DriveDos(DosSetup setup) : impl_(new Impl) {
  impl_->setup = std::move(setup);
  for (DriveMap map : impl_->setup.drives) {
    map.letter = Upper(map.letter);
    if (map.letter < 'A' || map.letter > 'Z') continue;
    while (map.root.size() > 1 && map.root.back() == '/') map.root.pop_back();
    impl_->drives[map.letter - 'A'] = Drive{map, {}};
    impl_->dirs[size_t(map.letter - 'A')] = &impl_->drives[map.letter - 'A']->cwd;
  }
  impl_->current = Upper(impl_->setup.currentDrive) - 'A';
}

DriveDos::~DriveDos() {
  for (auto& [handle, file] : impl_->files) {
    ::close(file.fd);
    if (!file.tempPath.empty()) ::unlink(file.tempPath.c_str());
  }
  delete impl_;
}

std::string DriveDos::ProgramPath() { return impl_->setup.programPath; }
std::vector<std::string> DriveDos::Arguments() { return impl_->setup.arguments; }

// --- current drive and directory ---------------------------------------------------------

int DriveDos::CurrentDrive() { return impl_->current; }

int DriveDos::SetCurrentDrive(int drive) {
  if (!impl_->DriveAt(drive)) return doserr::InvalidDrive;
  impl_->current = drive;
  return doserr::None;
}

int DriveDos::CurrentDir(int drive, std::string& dir) {
  Drive* d = impl_->DriveAt(drive);
  if (!d) return doserr::InvalidDrive;
  dir = DosDir(drive, d->cwd);
  return doserr::None;
}

int DriveDos::ChangeDir(const std::string& path) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (!t.IsDir()) return doserr::PathNotFound;
  impl_->drives[t.drive]->cwd = t.parts;
  return doserr::None;
}

int DriveDos::MakeDir(const std::string& path) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (t.exists || impl_->ReadOnlyDrive(t)) return doserr::AccessDenied;
  if (::mkdir(t.HostPath().c_str(), 0777) != 0) return FromErrno(errno, doserr::AccessDenied);
  impl_->names.Changed(t.hostDir, t.hostName, "");
  return doserr::None;
}

int DriveDos::RemoveDir(const std::string& path) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (!t.IsDir()) return doserr::PathNotFound;
  if (t.parts == impl_->drives[t.drive]->cwd) return doserr::RemoveCurrentDir;
  if (t.IsRoot() || impl_->ReadOnlyDrive(t)) return doserr::AccessDenied;
  if (::rmdir(t.HostPath().c_str()) != 0) return FromErrno(errno, doserr::AccessDenied);
  impl_->names.Changed(t.hostDir, "", t.hostName);
  return doserr::None;
}

// --- directory search --------------------------------------------------------------------

int DriveDos::FindFirst(const std::string& pattern, uint8_t attr, SearchRec& search) {
  search = SearchRec{};
  Target t;
  if (int e = impl_->Locate(pattern, t, true)) return e;
  if (t.IsRoot()) return doserr::PathNotFound;  // a search needs a name to match
  if (attr == fattr::VolumeId) return doserr::NoMoreFiles;  // no volume labels
  const std::string& mask = t.parts.back();
  const uint8_t special = fattr::Hidden | fattr::System | fattr::Directory;
  auto wanted = [&](const std::string& name, uint8_t a) {
    return (a & special & ~attr) == 0 && emu::WildcardMatch(mask, name);
  };
  if (t.parts.size() > 1) {
    struct stat dir {};
    stat(t.hostDir.c_str(), &dir);
    for (const char* dot : {".", ".."})
      if (wanted(dot, fattr::Directory))
        search.pending.push_back({dot, fattr::Directory, 0, PackTime(dir.st_mtime)});
  }
  search.readOnlyDrive = impl_->ReadOnlyDrive(t);
  // A name without wildcards is one lookup, not a listing of the whole directory.
  if (mask.find_first_of("*?") == std::string::npos) {
    if (auto e = FindEntry(impl_->names, t.hostDir, mask); e && wanted(e->dos, impl_->Attributes(*e, search.readOnlyDrive)))
      search.pending.push_back(impl_->Found(*e, search.readOnlyDrive));
    return FindNext(search);
  }
  // The kind of each entry is enough to choose them; sizes, times and the read-only bit are
  // looked at as FindNext returns each, so a caller that stops early looks at no more.
  search.hostFiles.resize(search.pending.size());
  for (const HostEntry& e : ListHostDir(t.hostDir))
    if (wanted(e.dos, impl_->Attributes(e, search.readOnlyDrive))) {
      search.pending.push_back({e.dos, 0, 0, 0});
      search.hostFiles.push_back(Join(t.hostDir, e.host));
    }
  return FindNext(search);
}

int DriveDos::FindNext(SearchRec& search) {
  while (search.next < search.pending.size()) {
    size_t at = search.next++;
    if (at < search.hostFiles.size() && !search.hostFiles[at].empty()) {
      HostEntry e;
      e.host = NameOf(search.hostFiles[at]);
      e.dos = search.pending[at].name;
      if (!LookAt(search.hostFiles[at], e.st)) continue;  // gone since the search began
      search.pending[at] = impl_->Found(e, search.readOnlyDrive);
    }
    search.entry = search.pending[at];
    return doserr::None;
  }
  return doserr::NoMoreFiles;
}

// --- files -------------------------------------------------------------------------------

int DriveDos::Open(const std::string& path, OpenMode mode, int& handle) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (!t.exists) return doserr::FileNotFound;
  if (!S_ISREG(t.st.st_mode)) return doserr::AccessDenied;  // directories, devices, pipes
  if (mode != OpenMode::Read && impl_->ReadOnlyFile(t)) return doserr::AccessDenied;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  int fd = ::open(t.HostPath().c_str(), flags | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, doserr::AccessDenied);
  return impl_->AddHandle(fd, mode, handle);
}

int DriveDos::Create(const std::string& path, int& handle) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (impl_->ReadOnlyDrive(t)) return doserr::AccessDenied;
  int fd;
  if (t.exists) {
    if (!S_ISREG(t.st.st_mode) || !Writable(t.st)) return doserr::AccessDenied;
    fd = ::open(t.HostPath().c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
  } else {
    // O_EXCL: a new name never follows a link that DOS cannot see
    fd = ::open(t.HostPath().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) impl_->names.Changed(t.hostDir, t.hostName, "");
  }
  if (fd < 0) return FromErrno(errno, doserr::AccessDenied);
  return impl_->AddHandle(fd, OpenMode::ReadWrite, handle);
}

int DriveDos::Read(int handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Write) return doserr::AccessDenied;
  while (done < count) {
    ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return doserr::ReadFault;
    if (n == 0) break;
    done += uint32_t(n);
  }
  return doserr::None;
}

int DriveDos::Write(int handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Read) return doserr::AccessDenied;
  while (done < count) {
    ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;  // disk full
    if (n < 0) return doserr::WriteFault;
    if (n == 0) break;
    done += uint32_t(n);
  }
  return doserr::None;
}

int DriveDos::Copy(int from, uint32_t fromPos, int to, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* in = impl_->FileAt(from);
  OpenFile* out = impl_->FileAt(to);
  if (!in || !out) return doserr::InvalidHandle;
  if (in->mode == OpenMode::Write || out->mode == OpenMode::Read) return doserr::AccessDenied;
  return CopyFileBytes(in->fd, off_t(fromPos), out->fd, count, done);
}

int DriveDos::Reserve(int handle, uint32_t position, uint32_t count) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Read) return doserr::AccessDenied;
  if (ReserveBytes(f->fd, off_t(position), count)) f->reserved = true;
  return doserr::None;
}

int DriveDos::Seek(int handle, uint32_t position) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (::lseek(f->fd, off_t(position), SEEK_SET) < 0) return doserr::InvalidFunction;
  return doserr::None;
}

int DriveDos::Tell(int handle, uint32_t& position) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0) return doserr::InvalidFunction;
  position = Clamp32(pos);
  return doserr::None;
}

int DriveDos::FileSize(int handle, uint32_t& size) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return doserr::ReadFault;
  size = Clamp32(st.st_size);
  return doserr::None;
}

int DriveDos::Truncate(int handle) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Read) return doserr::AccessDenied;
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return doserr::WriteFault;
  return doserr::None;
}

int DriveDos::Commit(int handle) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (::fsync(f->fd) != 0 && errno != EINVAL) return doserr::WriteFault;
  return doserr::None;
}

// A failed close can be the first word of a lost write (NFS, quotas): it is reported.
int DriveDos::Close(int handle) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f) return doserr::InvalidHandle;
  if (!f->tempPath.empty()) return FinishReplacement(handle, false);
  if (f->reserved) ReleaseReserve(f->fd);
  int r = ::close(f->fd);
  int err = errno;
  impl_->files.erase(handle);
  return r != 0 && err != EINTR ? doserr::WriteFault : doserr::None;
}

int DriveDos::Rename(const std::string& from, const std::string& to) {
  Target a, b;
  if (int e = impl_->Locate(from, a)) return e;
  if (int e = impl_->Locate(to, b)) return e;
  if (a.drive != b.drive) return doserr::NotSameDevice;
  if (!a.exists) return doserr::FileNotFound;
  if (b.exists || a.IsRoot() || impl_->ReadOnlyDrive(a)) return doserr::AccessDenied;
  if (int e = RenameNoReplace(a.HostPath(), b.HostPath())) return e;
  impl_->Moved(a, b);
  return SyncRename(a.HostPath(), b.HostPath());
}

int DriveDos::Replace(const std::string& from, const std::string& to) {
  Target a, b;
  if (int e = impl_->Locate(from, a)) return e;
  if (int e = impl_->Locate(to, b)) return e;
  if (a.drive != b.drive) return doserr::NotSameDevice;
  if (!a.exists) return doserr::FileNotFound;
  if (a.IsDir() || b.IsDir() || impl_->ReadOnlyDrive(a)) return doserr::AccessDenied;
  if (b.exists && !Writable(b.st)) return doserr::AccessDenied;
  if (::rename(a.HostPath().c_str(), b.HostPath().c_str()) != 0)
    return FromErrno(errno, doserr::AccessDenied);
  impl_->Moved(a, b);
  return SyncRename(a.HostPath(), b.HostPath());
}

int DriveDos::Delete(const std::string& path) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (!t.exists) return doserr::FileNotFound;
  if (t.IsDir() || impl_->ReadOnlyFile(t)) return doserr::AccessDenied;
  if (::unlink(t.HostPath().c_str()) != 0) return FromErrno(errno, doserr::AccessDenied);
  impl_->names.Changed(t.hostDir, "", t.hostName);
  return doserr::None;
}

// --- whole-file replacement ---------------------------------------------------------------

// The new file goes beside the file it replaces; for a link, beside the link's target, so
// that the link stays a link and the rename stays within one file system.
int DriveDos::CreateReplacement(const std::string& path, int& handle) {
  Target t;
  if (int e = impl_->Locate(path, t)) return e;
  if (t.IsRoot() || impl_->ReadOnlyDrive(t)) return doserr::AccessDenied;
  std::string final = t.HostPath();
  if (t.exists) {
    if (!S_ISREG(t.st.st_mode) || !Writable(t.st)) return doserr::AccessDenied;
    char* real = ::realpath(final.c_str(), nullptr);
    if (real == nullptr) return FromErrno(errno, doserr::AccessDenied);
    final = real;
    std::free(real);
  }
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string temp = Join(ParentOf(final), ReplacementName());
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return FromErrno(errno, doserr::AccessDenied);
    impl_->names.Changed(ParentOf(temp), NameOf(temp), "");
    if (t.exists) ::fchmod(fd, t.st.st_mode & 07777);  // the old file's permissions carry over
    ::flock(fd, LOCK_EX | LOCK_NB);  // ours while we write it: see RemoveStaleReplacements
    if (int e = impl_->AddHandle(fd, OpenMode::ReadWrite, handle)) {
      ::unlink(temp.c_str());
      impl_->names.Changed(ParentOf(temp), "", NameOf(temp));
      return e;
    }
    OpenFile& f = impl_->files[handle];
    f.tempPath = temp;
    f.finalPath = final;
    f.replaces = t.exists;
    return doserr::None;
  }
  return doserr::AccessDenied;
}

// On the disk first, then in place, then the directory on the disk: a crash at any point
// leaves the old file or the new one.
int DriveDos::FinishReplacement(int handle, bool keep) {
  OpenFile* f = impl_->FileAt(handle);
  if (!f || f->tempPath.empty()) return doserr::InvalidHandle;
  const OpenFile file = *f;
  impl_->files.erase(handle);
  int e = doserr::None;
  if (file.reserved) ReleaseReserve(file.fd);
  if (keep && ::fsync(file.fd) != 0 && errno != EINVAL) e = doserr::WriteFault;
  if (::close(file.fd) != 0 && errno != EINTR && e == doserr::None) e = doserr::WriteFault;
  if (keep && e == doserr::None) {
    if (file.replaces)
      e = ::rename(file.tempPath.c_str(), file.finalPath.c_str()) == 0
              ? doserr::None
              : FromErrno(errno, doserr::AccessDenied);
    else
      e = RenameNoReplace(file.tempPath, file.finalPath);
    if (e == doserr::None) {
      impl_->names.Changed(ParentOf(file.finalPath), NameOf(file.finalPath), NameOf(file.tempPath));
      return SyncDir(ParentOf(file.finalPath));
    }
  }
  ::unlink(file.tempPath.c_str());
  impl_->names.Changed(ParentOf(file.tempPath), "", NameOf(file.tempPath));
  return e;
}

// Beside the files of the directory and beside the targets of the links among them, where
// their replacements are made.
void DriveDos::RemoveStaleReplacements(const std::string& dir) {
  Target t;
  if (impl_->Locate(dir, t) != doserr::None || !t.IsDir()) return;
  std::set<std::string> dirs = {t.HostPath()};
  for (const HostEntry& e : ReadHostDir(t.HostPath())) {
    const std::string path = Join(t.HostPath(), e.host);
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      dirs.insert(ParentOf(real));
      std::free(real);
    }
  }
  for (const std::string& d : dirs) RemoveStaleIn(d);
}

// --- environment, media, memory, names ---------------------------------------------------

std::string DriveDos::GetEnv(const std::string& name) {
  for (const auto& [key, value] : impl_->setup.environment)
    if (Upper(key) == Upper(name)) return value;
  return "";
}

std::vector<std::string> DriveDos::Environment() {
  std::vector<std::string> out;
  for (const auto& [key, value] : impl_->setup.environment) out.push_back(key + "=" + value);
  return out;
}

int DriveDos::MediaDescriptor(int drive, uint8_t& descriptor) {
  Drive* d = impl_->DriveAt(drive);
  if (!d) return doserr::InvalidDrive;
  descriptor = d->map.cdrom ? 0 : 0xF8;
  return doserr::None;
}

uint32_t DriveDos::LargestFreeBlock() { return kFreeBlock; }

std::string DriveDos::FullPath(const std::string& path) {
  DosPath p;
  if (impl_->Parse(path, true, p)) return "";
  // Existing components take the name the directory lists them under; the rest stay as given.
  std::string dir = impl_->drives[p.drive]->map.root;
  for (std::string& part : p.parts) {
    auto e = FindEntry(impl_->names, dir, part);
    if (!e) break;
    part = e->dos;
    dir = Join(dir, e->host);
  }
  return DosDir(p.drive, p.parts);
}

void DriveDos::ForgetNames() { impl_->names.ForgetAll(); }

DriveDos::HostWork DriveDos::Work() { return work; }

std::string DriveDos::HostPath(const std::string& path) {
  Target t;
  if (impl_->Locate(path, t)) return "";
  return t.HostPath();
}

std::string DriveDos::DosPathOf(const std::string& hostPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = fs::weakly_canonical(hostPath, ec);
  if (ec) return "";
  std::string best;
  size_t bestDepth = SIZE_MAX;
  for (int d = 0; d < 26; ++d) {
    if (!impl_->drives[d]) continue;
    fs::path root = fs::weakly_canonical(impl_->drives[d]->map.root, ec);
    fs::path rel = target.lexically_relative(root);
    if (ec || rel.empty() || *rel.begin() == "..") continue;
    std::vector<std::string> parts;
    std::string dir = root.string();
    bool found = true;
    for (const fs::path& comp : rel) {
      if (comp == ".") continue;
      auto entries = ListHostDir(dir);
      auto e = std::find_if(entries.begin(), entries.end(),
                            [&](const HostEntry& h) { return h.host == comp.string(); });
      if (e == entries.end()) {
        found = false;
        break;
      }
      parts.push_back(e->dos);
      dir = Join(dir, e->host);
    }
    if (found && parts.size() < bestDepth) {
      best = DosDir(d, parts);
      bestDepth = parts.size();
    }
  }
  return best;
}

std::string DriveDos::Companion(const std::string& path, const std::string& ext) {
  Target t;
  if (impl_->Locate(path, t) || !t.exists || t.IsRoot()) return "";
  const std::string stem = t.hostName.substr(0, t.hostName.rfind('.')), want = Upper(stem + "." + ext);
  // The stem in its own case first, then the first in byte order.
  auto rank = [&](const HostEntry& e) { return std::pair(!e.host.starts_with(stem + "."), e.host); };
  const HostEntry* found = nullptr;
  const std::vector<HostEntry> entries = ListHostDir(t.hostDir);
  for (const HostEntry& e : entries)
    if (!S_ISDIR(e.st.st_mode) && Upper(e.host) == want && (!found || rank(e) < rank(*found))) found = &e;
  if (!found) return "";
  t.parts.back() = found->dos;
  return DosDir(t.drive, t.parts);
}

}  // namespace platform::host
