#include "platform/host/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "platform/emu/dos_names.h"
#include "platform/host/file_transfer.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::host::DriveDos;

namespace {

void Put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Runs `op` with files limited to `bytes`: writes past it fail as on a full disk (EFBIG).
int WithFileSizeLimit(rlim_t bytes, const std::function<int()>& op) {
  auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
  int result = op();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old);
  return result;
}

std::string Get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two drives on a temp dir: C: (with C:\QX current) and a read-only CD-ROM D:; a file
// "secret.txt" sits next to the drive roots, where no DOS path may reach it.
class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_drives_XXXXXX";
    base_ = mkdtemp(tmpl);
    c_ = base_ / "c";
    fs::create_directories(c_ / "qx");
    fs::create_directories(base_ / "d");
    Put(base_ / "secret.txt", "secret");
    Put(c_ / "qx" / "qx.cfg", "config");
    host::DosSetup setup;
    setup.drives = {{'C', c_.string()}, {'d', (base_ / "d").string(), true, true}};
    setup.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}, {"Path", "Z:\\"}};
    dos_ = std::make_unique<DriveDos>(setup);
    ASSERT_EQ(dos_->ChangeDir("C:\\QX"), 0);
  }
  void TearDown() override {
    dos_.reset();
    fs::permissions(base_, fs::perms::all, fs::perm_options::add);
    fs::remove_all(base_);
  }

  // The names of a search, in order, with attributes in hex.
  std::string List(const std::string& pattern, uint8_t attr) {
    SearchRec s;
    std::string out;
    for (int e = dos_->FindFirst(pattern, attr, s); e == 0; e = dos_->FindNext(s)) {
      char hex[8];
      snprintf(hex, sizeof hex, ":%02X", s.Attr());
      out += (out.empty() ? "" : " ") + s.Name() + hex;
    }
    return out;
  }

  std::string ReadAll(const std::string& path) {
    int h = -1;
    if (dos_->Open(path, OpenMode::Read, h) != 0) return "<error>";
    char buf[64];
    uint32_t done = 0;
    dos_->Read(h, buf, sizeof buf, done);
    dos_->Close(h);
    return std::string(buf, done);
  }

  fs::path base_, c_;
  std::unique_ptr<DriveDos> dos_;
};

TEST(DosNames, WildcardMatchesAsDos) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*.*", "FOO.TXT", true},   {"*.*", "FOO", true},         {"*", "FOO", true},
      {"*", "FOO.TXT", false},    {"*.", "FOO", true},          {"*.", "FOO.TXT", false},
      {"*.wad", "DOOM.WAD", true}, {"*.WAD", "DOOM.WADX", true}, {"*.WAD", "DOOM.WA", false},
      {"?", "A", true},           {"??", "A", true},            {"?", "AB", false},
      {"A?C", "ABC", true},       {"A?C", "AC", false},         {"D*M.WAD", "DOOM2.WAD", true},
      {"DOOM?.*", "DOOM2.WAD", true}, {"DOOM?.*", "DOOM22.WAD", false},
      {"LONGFILENAME.WAD", "LONGFILE.WAD", true}, {"*.*", ".", true}, {"*.*", "..", true},
      {"*.W?D", "X.WD", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(emu::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(Drives, HostNamesGetCapitalsOrStableAliases) {
  for (const char* n : {"readme.txt", "LongFileName.wad", "longfilename2.wad", "Doom.wad",
                        "DOOM.WAD", "a+b.txt", "caf\xC3\xA9.txt", "x.y.z"})
    Put(c_ / "qx" / n, n);
  EXPECT_EQ(List("C:\\QX\\*.*", 0),
            "A_B~DE17.TXT:20 CAF~99E1.TXT:20 DOOM.WAD:20 DOO~67EE.WAD:20 LON~0FAE.WAD:20 "
            "LON~7E64.WAD:20 QX.CFG:20 README.TXT:20 XY~A4C9.Z:20");
  struct Case {
    const char *dos, *host;
  } cases[] = {
      {"C:\\QX\\README.TXT", "readme.txt"},      {"c:\\qx\\readme.txt", "readme.txt"},
      {"LON~0FAE.WAD", "LongFileName.wad"},      {"lon~7e64.wad", "longfilename2.wad"},
      {"DOOM.WAD", "DOOM.WAD"},                  {"doo~67ee.wad", "Doom.wad"},
      {"C:/QX/A_B~DE17.TXT", "a+b.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.dos), c.host) << c.dos;
    EXPECT_EQ(dos_->HostPath(c.dos), (c_ / "qx" / c.host).string()) << c.dos;
  }
  EXPECT_EQ(dos_->FullPath("c:lon~0fae.wad"), "C:\\QX\\LON~0FAE.WAD");
  EXPECT_EQ(dos_->FullPath("..\\qx\\.\\new.txt"), "C:\\QX\\NEW.TXT");
  EXPECT_EQ(dos_->FullPath("C:\\QX\\LONGFILENAME.WAD"), "C:\\QX\\LONGFILE.WAD");  // DOS cuts to 8.3
}

// An alias keeps naming the same host file whatever comes into its directory or leaves it,
// since slot paths store aliases. Two names of one hash: the second in byte order takes the
// next value, and both stay reachable.
TEST_F(Drives, AliasesDependOnTheNameAlone) {
  const fs::path qx = c_ / "qx";
  Put(qx / "longname_b.wad", "b");
  EXPECT_EQ(List("C:\\QX\\*.WAD", 0), "LON~BC88.WAD:20");
  Put(qx / "longname_a.wad", "a");
  for (int i = 0; i < 20; ++i) Put(qx / ("longname_" + std::to_string(i) + ".wad"), "more");
  EXPECT_EQ(ReadAll("C:\\QX\\LON~BC88.WAD"), "b");
  EXPECT_EQ(ReadAll("C:\\QX\\LON~B680.WAD"), "a");
  fs::remove(qx / "longname_a.wad");
  EXPECT_EQ(ReadAll("C:\\QX\\LON~BC88.WAD"), "b");
  Put(qx / "longname_278.wad", "278");
  EXPECT_EQ(ReadAll("C:\\QX\\LON~F0DC.WAD"), "278");
  Put(qx / "longname_175.wad", "175");  // the same hash, earlier in byte order
  EXPECT_EQ(ReadAll("C:\\QX\\LON~F0DC.WAD"), "175");
  EXPECT_EQ(ReadAll("C:\\QX\\LON~F0DD.WAD"), "278");
}

TEST_F(Drives, CreatedNamesAreCapitalsAndReuseOtherCase) {
  int h = -1;
  ASSERT_EQ(dos_->Create("new.txt", h), 0);
  uint32_t done = 0;
  EXPECT_EQ(dos_->Write(h, "abc", 3, done), 0);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(dos_->Close(h), 0);
  EXPECT_EQ(Get(c_ / "qx" / "NEW.TXT"), "abc");
  ASSERT_EQ(dos_->Create("QX.CFG", h), 0);  // the host file is qx.cfg: truncated, not doubled
  dos_->Close(h);
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "");
  EXPECT_FALSE(fs::exists(c_ / "qx" / "QX.CFG"));
  ASSERT_EQ(dos_->MakeDir("C:\\Saves"), 0);
  EXPECT_TRUE(fs::is_directory(c_ / "SAVES"));
}

TEST_F(Drives, SearchReturnsDotsDirectoriesAndHiddenOnlyWhenAsked) {
  fs::create_directories(c_ / "qx" / "sub");
  Put(c_ / "qx" / ".hidden", "h");
  Put(c_ / "qx" / "ro.txt", "12345");
  fs::permissions(c_ / "qx" / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(List("C:\\QX\\*.*", 0), "QX.CFG:20 RO.TXT:21");
  EXPECT_EQ(List("C:\\QX\\*.*", fattr::Directory), ".:10 ..:10 QX.CFG:20 RO.TXT:21 SUB:10");
  EXPECT_EQ(List("C:\\QX\\*.*", fattr::Hidden), "HID~B6C2:22 QX.CFG:20 RO.TXT:21");
  EXPECT_EQ(List("C:\\*.*", fattr::AnyFile), "QX:10");  // no dots in a root
  EXPECT_EQ(List("C:\\QX\\*", fattr::AnyFile), ".:10 ..:10 HID~B6C2:22 SUB:10");
  SearchRec s;
  ASSERT_EQ(dos_->FindFirst("ro.txt", 0, s), 0);
  EXPECT_EQ(s.Size(), 5u);
  EXPECT_GT(s.entry.time >> 25, 30u);  // a date after 2010
  EXPECT_EQ(dos_->FindNext(s), doserr::NoMoreFiles);
  EXPECT_EQ(dos_->FindFirst("C:\\QX\\*.WAD", fattr::AnyFile, s), doserr::NoMoreFiles);
  EXPECT_EQ(dos_->FindFirst("C:\\NONE\\*.*", fattr::AnyFile, s), doserr::PathNotFound);
  EXPECT_EQ(dos_->FindFirst("C:\\QX\\*.*", fattr::VolumeId, s), doserr::NoMoreFiles);
}

TEST_F(Drives, HostilePathsStayInsideTheDrives) {
  const std::string secret = (base_ / "secret.txt").string();
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {"C:\\..\\..\\SECRET.TXT", doserr::FileNotFound},  // ".." stops at C:\ .
      {"..\\..\\..\\etc\\passwd", doserr::PathNotFound},
      {"C:\\QX\\/etc/passwd", doserr::PathNotFound},
      {"C:" + secret, doserr::PathNotFound},
      {"C:\\QX\\" + secret, doserr::PathNotFound},
      {std::string("C:\\QX\\QX.CFG\0/x", 15), doserr::PathNotFound},
      {"C:\\QX\\A:B", doserr::PathNotFound},
      {"C:\\QX\\...\\QX.CFG", doserr::PathNotFound},
      {"Q:\\QX.CFG", doserr::PathNotFound},
      {"", doserr::PathNotFound},
  };
  for (const Case& c : cases) {
    int h = -1;
    EXPECT_EQ(dos_->Open(c.path, OpenMode::Read, h), c.error) << c.path;
    if (dos_->Create(c.path, h) == 0) dos_->Close(h);
    std::string host = dos_->HostPath(c.path);
    EXPECT_TRUE(host.empty() || host.rfind(c_.string() + "/", 0) == 0) << c.path << " -> " << host;
  }
  EXPECT_TRUE(fs::exists(c_ / "SECRET.TXT"));  // the one that resolved, inside C:
  EXPECT_EQ(Get(secret), "secret");
  EXPECT_EQ(dos_->ChangeDir("C:\\..\\.."), 0);
  std::string dir;
  EXPECT_EQ(dos_->CurrentDir(2, dir), 0);
  EXPECT_EQ(dir, "C:\\");
  EXPECT_EQ(dos_->HostPath("C:\\..\\"), c_.string());
}

TEST_F(Drives, OperationsReturnDosErrors) {
  fs::create_directories(c_ / "qx" / "sub");
  Put(c_ / "qx" / "sub" / "f", "");
  fs::create_directories(c_ / "empty");
  Put(c_ / "qx" / "ro.txt", "r");
  fs::permissions(c_ / "qx" / "ro.txt", fs::perms::owner_read);
  Put(base_ / "d" / "track.dat", "cd");
  int h = -1;
  struct Case {
    const char* what;
    std::function<int()> op;
    int error;
  } cases[] = {
      {"open missing", [&] { return dos_->Open("NONE.TXT", OpenMode::Read, h); }, 2},
      {"open in missing dir", [&] { return dos_->Open("NODIR\\X", OpenMode::Read, h); }, 3},
      {"open through a file", [&] { return dos_->Open("QX.CFG\\X", OpenMode::Read, h); }, 3},
      {"open directory", [&] { return dos_->Open("SUB", OpenMode::Read, h); }, 5},
      {"open read-only for writing", [&] { return dos_->Open("RO.TXT", OpenMode::Write, h); }, 5},
      {"open wildcard", [&] { return dos_->Open("*.CFG", OpenMode::Read, h); }, 3},
      {"create over read-only", [&] { return dos_->Create("ro.txt", h); }, 5},
      {"create over directory", [&] { return dos_->Create("SUB", h); }, 5},
      {"create on cdrom", [&] { return dos_->Create("D:\\NEW", h); }, 5},
      {"write-open on cdrom", [&] { return dos_->Open("D:\\TRACK.DAT", OpenMode::ReadWrite, h); }, 5},
      {"delete on cdrom", [&] { return dos_->Delete("D:\\TRACK.DAT"); }, 5},
      {"delete missing", [&] { return dos_->Delete("NONE"); }, 2},
      {"delete directory", [&] { return dos_->Delete("SUB"); }, 5},
      {"delete read-only", [&] { return dos_->Delete("RO.TXT"); }, 5},
      {"rename missing", [&] { return dos_->Rename("NONE", "X"); }, 2},
      {"rename onto existing", [&] { return dos_->Rename("RO.TXT", "qx.cfg"); }, 5},
      {"rename to other drive", [&] { return dos_->Rename("QX.CFG", "D:\\QX.CFG"); }, 17},
      {"rename into missing dir", [&] { return dos_->Rename("QX.CFG", "NODIR\\QX.CFG"); }, 3},
      {"replace to other drive", [&] { return dos_->Replace("QX.CFG", "D:\\TRACK.DAT"); }, 17},
      {"replace missing", [&] { return dos_->Replace("NONE", "QX.CFG"); }, 2},
      {"replace a directory", [&] { return dos_->Replace("QX.CFG", "SUB"); }, 5},
      {"mkdir existing", [&] { return dos_->MakeDir("c:\\qx\\SUB"); }, 5},
      {"mkdir in missing dir", [&] { return dos_->MakeDir("NODIR\\SUB"); }, 3},
      {"rmdir not empty", [&] { return dos_->RemoveDir("SUB"); }, 5},
      {"rmdir missing", [&] { return dos_->RemoveDir("NODIR"); }, 3},
      {"rmdir a file", [&] { return dos_->RemoveDir("QX.CFG"); }, 3},
      {"rmdir current", [&] { return dos_->RemoveDir("C:\\QX"); }, 16},
      {"chdir missing", [&] { return dos_->ChangeDir("NODIR"); }, 3},
      {"chdir to a file", [&] { return dos_->ChangeDir("QX.CFG"); }, 3},
      {"chdir unmapped", [&] { return dos_->ChangeDir("Q:\\"); }, 3},
      {"drive unmapped", [&] { return dos_->SetCurrentDrive(16); }, 15},
      {"close bad handle", [&] { return dos_->Close(4); }, 6},
      {"read bad handle", [&] { uint32_t d; return dos_->Read(99, &d, 1, d); }, 6},
      {"rmdir empty", [&] { return dos_->RemoveDir("\\EMPTY"); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(), c.error) << c.what;
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "config");
  EXPECT_EQ(Get(base_ / "d" / "track.dat"), "cd");
  EXPECT_EQ(List("D:\\*.*", fattr::AnyFile), "TRACK.DAT:21");  // read-only on a read-only drive
  std::string dir;
  EXPECT_EQ(dos_->CurrentDir(16, dir), doserr::InvalidDrive);
  uint8_t media = 1;
  EXPECT_EQ(dos_->MediaDescriptor(16, media), doserr::InvalidDrive);
  EXPECT_EQ(dos_->MediaDescriptor(2, media), 0);
  EXPECT_EQ(media, 0xF8);
  EXPECT_EQ(dos_->MediaDescriptor(3, media), 0);
  EXPECT_EQ(media, 0);
}

TEST_F(Drives, HandlesReadWriteSeekAndTruncate) {
  int h = -1;
  ASSERT_EQ(dos_->Create("C:\\QX\\DATA.BIN", h), 0);
  EXPECT_EQ(h, 5);
  uint32_t done = 0, pos = 0, size = 0;
  EXPECT_EQ(dos_->Write(h, "0123456789", 10, done), 0);
  EXPECT_EQ(dos_->Seek(h, 20), 0);  // past the end
  EXPECT_EQ(dos_->Write(h, "X", 1, done), 0);
  EXPECT_EQ(dos_->FileSize(h, size), 0);
  EXPECT_EQ(size, 21u);
  EXPECT_EQ(dos_->Seek(h, 4), 0);
  char buf[8] = {};
  EXPECT_EQ(dos_->Read(h, buf, 3, done), 0);
  EXPECT_EQ(std::string(buf, done), "456");
  EXPECT_EQ(dos_->Tell(h, pos), 0);
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(dos_->Truncate(h), 0);
  EXPECT_EQ(dos_->Read(h, buf, 8, done), 0);
  EXPECT_EQ(done, 0u);  // end of file: no error, nothing read
  EXPECT_EQ(dos_->Close(h), 0);
  EXPECT_EQ(dos_->Close(h), doserr::InvalidHandle);
  EXPECT_EQ(Get(c_ / "qx" / "DATA.BIN"), "0123456");

  int r = -1;
  ASSERT_EQ(dos_->Open("data.bin", OpenMode::Read, r), 0);
  EXPECT_EQ(dos_->Write(r, "x", 1, done), doserr::AccessDenied);
  EXPECT_EQ(dos_->Truncate(r), doserr::AccessDenied);
  dos_->Close(r);
}

TEST_F(Drives, HandlesAreReusedFromFive) {
  int a = -1, b = -1, c = -1;
  ASSERT_EQ(dos_->Open("QX.CFG", OpenMode::Read, a), 0);
  ASSERT_EQ(dos_->Open("QX.CFG", OpenMode::Read, b), 0);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(dos_->Close(a), 0);
  ASSERT_EQ(dos_->Open("QX.CFG", OpenMode::Read, c), 0);
  EXPECT_EQ(c, 5);
}

// A full disk shows as a short count, not as an error; a file size limit gives the same
// host failure (EFBIG) without needing a small file system.
TEST_F(Drives, FullDiskGivesAShortWrite) {
  int h = -1;
  ASSERT_EQ(dos_->Create("BIG.DAT", h), 0);
  std::string data(200, 'x');
  uint32_t done = 0;
  int error = WithFileSizeLimit(100, [&] { return dos_->Write(h, data.data(), 200, done); });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(done, 100u);
  dos_->Close(h);
}

// File to file: the source keeps its position, the target's moves past the bytes; the end
// of the source and a full disk give short counts, as for Write.
TEST_F(Drives, CopyMovesBytesBetweenFiles) {
  Put(c_ / "qx" / "SRC.BIN", "0123456789");
  int in = -1, out = -1;
  ASSERT_EQ(dos_->Open("SRC.BIN", OpenMode::Read, in), 0);
  ASSERT_EQ(dos_->Create("DST.BIN", out), 0);
  uint32_t done = 0, pos = 0;
  EXPECT_EQ(dos_->Write(out, "ab", 2, done), 0);
  EXPECT_EQ(dos_->Seek(in, 3), 0);
  struct Case {
    uint32_t from, count, done;
  };
  for (const Case& c : {Case{5, 3, 3}, Case{8, 10, 2}, Case{20, 4, 0}}) {
    EXPECT_EQ(dos_->Copy(in, c.from, out, c.count, done), 0);
    EXPECT_EQ(done, c.done) << c.from;
  }
  EXPECT_EQ(dos_->Tell(in, pos), 0);
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(dos_->Tell(out, pos), 0);
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(dos_->Copy(out, 0, in, 1, done), doserr::AccessDenied);  // into a file read only
  EXPECT_EQ(dos_->Copy(in, 0, 99, 1, done), doserr::InvalidHandle);

  int error = WithFileSizeLimit(9, [&] { return dos_->Copy(in, 0, out, 10, done); });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(done, 2u);
  dos_->Close(in);
  dos_->Close(out);
  EXPECT_EQ(Get(c_ / "qx" / "DST.BIN"), "ab5678901");
}

// Room taken ahead changes neither the size nor the bytes, and what the writes did not fill
// is given back when the file closes.
TEST_F(Drives, ReservedRoomIsGivenBackAtClose) {
  int h = -1, in = -1;
  ASSERT_EQ(dos_->Create("R.BIN", h), 0);
  uint32_t done = 0, size = 99;
  ASSERT_EQ(dos_->Write(h, "abc", 3, done), 0);
  EXPECT_EQ(dos_->Reserve(h, 3, 4 << 20), 0);
  EXPECT_EQ(dos_->FileSize(h, size), 0);
  EXPECT_EQ(size, 3u);
  struct stat st {};
  ASSERT_EQ(::stat((c_ / "qx" / "R.BIN").c_str(), &st), 0);
  bool reserved = st.st_blocks >= (4 << 20) / 512;  // where the file system can
  ASSERT_EQ(dos_->Write(h, "defg", 4, done), 0);
  ASSERT_EQ(dos_->Open("R.BIN", OpenMode::Read, in), 0);
  EXPECT_EQ(dos_->Reserve(in, 0, 10), doserr::AccessDenied);
  EXPECT_EQ(dos_->Reserve(99, 0, 10), doserr::InvalidHandle);
  dos_->Close(in);
  EXPECT_EQ(dos_->Close(h), 0);
  EXPECT_EQ(Get(c_ / "qx" / "R.BIN"), "abcdefg");
  ASSERT_EQ(::stat((c_ / "qx" / "R.BIN").c_str(), &st), 0);
  if (reserved) {
    EXPECT_LE(st.st_blocks, 64);
  }
}

// Where the kernel does not copy (here a target opened for appending, which it refuses),
// reads and writes copy the same bytes.
TEST_F(Drives, CopyWithoutTheKernelGivesTheSameBytes) {
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 251);
  Put(c_ / "SRC.BIN", data);
  int in = ::open((c_ / "SRC.BIN").c_str(), O_RDONLY);
  int out = ::open((c_ / "DST.BIN").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  uint32_t done = 0;
  EXPECT_EQ(host::CopyFileBytes(in, 1000, out, 150000, done), 0);
  EXPECT_EQ(done, 150000u);
  ::close(in);
  ::close(out);
  EXPECT_EQ(Get(c_ / "DST.BIN"), data.substr(1000, 150000));
}

TEST_F(Drives, RenameAndReplaceKeepHostNames) {
  Put(c_ / "qx" / "new.tmp", "new");
  EXPECT_EQ(dos_->Replace("NEW.TMP", "QX.CFG"), 0);
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "new");  // replaced in place, under its own host name
  EXPECT_FALSE(fs::exists(c_ / "qx" / "new.tmp"));
  EXPECT_EQ(dos_->MakeDir("\\SAVE"), 0);
  EXPECT_EQ(dos_->Rename("qx.cfg", "\\SAVE\\OLD.CFG"), 0);
  EXPECT_EQ(Get(c_ / "SAVE" / "OLD.CFG"), "new");
}

// Two programs saving one file at once each write a new file of their own; the last to
// finish wins. An abandoned replacement leaves the old file; a new name is created whole.
TEST_F(Drives, ReplacementsOfTwoProgramsDoNotMeet) {
  host::DosSetup setup;
  setup.drives = {{'C', c_.string()}};
  DriveDos other(setup);
  auto write = [](DriveDos& dos, int h, const std::string& text) {
    uint32_t done = 0;
    return dos.Write(h, text.data(), uint32_t(text.size()), done);
  };
  int a = -1, b = -1;
  ASSERT_EQ(dos_->CreateReplacement("QX.CFG", a), 0);
  ASSERT_EQ(other.CreateReplacement("C:\\QX\\QX.CFG", b), 0);
  EXPECT_EQ(write(*dos_, a, "first"), 0);
  EXPECT_EQ(write(other, b, "second"), 0);
  EXPECT_EQ(dos_->FinishReplacement(a, true), 0);
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "first");
  EXPECT_EQ(other.FinishReplacement(b, true), 0);
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "second");
  ASSERT_EQ(dos_->CreateReplacement("QX.CFG", a), 0);
  write(*dos_, a, "dropped");
  EXPECT_EQ(dos_->Close(a), 0);
  EXPECT_EQ(Get(c_ / "qx" / "qx.cfg"), "second");
  ASSERT_EQ(dos_->CreateReplacement("NEW.CFG", a), 0);
  write(*dos_, a, "new");
  EXPECT_EQ(dos_->FinishReplacement(a, true), 0);
  EXPECT_EQ(List("C:\\QX\\*.*", 0), "NEW.CFG:20 QX.CFG:20");
  EXPECT_EQ(dos_->CreateReplacement("D:\\TRACK.DAT", a), doserr::AccessDenied);  // read-only drive
}

// The replacement files that a QX which died left behind go, beside the directory's files and
// beside its links' targets; the one a running QX writes, one changed a moment ago and names
// that are not QX's stay.
TEST_F(Drives, StaleReplacementsAreRemoved) {
  const fs::path qx = c_ / "qx", away = base_ / "away";
  Put(away / "keys.pkf", "keys");
  fs::create_symlink(away / "keys.pkf", qx / "QX.PKF");
  auto names = [](const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  };
  const std::set<std::string> before = names(qx);
  int live = -1;
  ASSERT_EQ(dos_->CreateReplacement("QX.CFG", live), 0);
  std::string liveName;
  for (const std::string& n : names(qx))
    if (!before.count(n)) liveName = n;
  ASSERT_FALSE(liveName.empty());
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* n : {"QX0A1B2C.$$$", "QX0A1B2C.TXT", "qx0a1b2c.$$$", "QX0A1B2.$$$", "QX123456.$$$"}) {
    Put(qx / n, "left");
    if (std::string(n) != "QX123456.$$$") fs::last_write_time(qx / n, old);
  }
  Put(away / "QXFFFFFF.$$$", "left");
  fs::last_write_time(away / "QXFFFFFF.$$$", old);
  fs::last_write_time(qx / liveName, old);
  dos_->RemoveStaleReplacements("C:\\QX");
  EXPECT_FALSE(fs::exists(qx / "QX0A1B2C.$$$"));
  EXPECT_FALSE(fs::exists(away / "QXFFFFFF.$$$"));
  for (const std::string n : {"QX0A1B2C.TXT", "qx0a1b2c.$$$", "QX0A1B2.$$$", "QX123456.$$$"})
    EXPECT_TRUE(fs::exists(qx / n)) << n;
  EXPECT_TRUE(fs::exists(qx / liveName));
  uint32_t done = 0;
  EXPECT_EQ(dos_->Write(live, "new", 3, done), 0);
  EXPECT_EQ(dos_->FinishReplacement(live, true), 0);
  EXPECT_EQ(Get(qx / "qx.cfg"), "new");
}

TEST_F(Drives, CurrentDirectoryIsPerDrive) {
  fs::create_directories(c_ / "Games" / "Doom");
  EXPECT_EQ(dos_->ChangeDir("D:\\"), 0);
  EXPECT_EQ(dos_->CurrentDrive(), 2);  // a drive in the path does not change the current drive
  EXPECT_EQ(dos_->ChangeDir("..\\games\\doom"), 0);
  std::string dir;
  EXPECT_EQ(dos_->CurrentDir(2, dir), 0);
  EXPECT_EQ(dir, "C:\\GAMES\\DOOM");
  Put(c_ / "Games" / "Doom" / "doom.exe", "game");
  EXPECT_EQ(ReadAll("C:DOOM.EXE"), "game");
  EXPECT_EQ(dos_->SetCurrentDrive(3), 0);
  EXPECT_EQ(dos_->CurrentDir(3, dir), 0);
  EXPECT_EQ(dir, "D:\\");
  EXPECT_EQ(dos_->FullPath("X.TXT"), "D:\\X.TXT");
  EXPECT_EQ(dos_->FullPath("C:X.TXT"), "C:\\GAMES\\DOOM\\X.TXT");
}

TEST_F(Drives, HostPathsMapBackToDosPaths) {
  fs::create_directories(c_ / "Doom Stuff" / "wads");
  struct Case {
    fs::path host;
    std::string dos;
  } cases[] = {
      {c_, "C:\\"},
      {c_ / "Doom Stuff" / "wads", "C:\\DOO~139D\\WADS"},
      {c_ / "qx" / "." / "qx.cfg", "C:\\QX\\QX.CFG"},
      {base_ / "d", "D:\\"},
      {base_ / "secret.txt", ""},
      {c_ / "qx" / "none", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_->DosPathOf(c.host.string()), c.dos) << c.host;
  EXPECT_EQ(dos_->ChangeDir(dos_->DosPathOf((c_ / "Doom Stuff").string())), 0);
}

// The file beside another with the same host stem and another extension, under its own DOS
// name: what a long name's alias cannot show.
TEST_F(Drives, CompanionsShareTheHostStem) {
  fs::create_directories(c_ / "wads" / "dir.txt");
  for (const char* name : {"freedoom1.wad", "freedoom1.txt", "FREEDOOM1.TXT", "plain.wad", "PLAIN.TXT",
                           "alone.wad", "dir.wad", "Long Level Name.wad", "long level name.Txt"})
    Put(c_ / "wads" / name, "x");
  struct Case {
    std::string path, companion;
  } const cases[] = {
      {"C:\\WADS\\FRE~0A60.WAD", "C:\\WADS\\FRE~BEEB.TXT"},  // freedoom1.txt, the stem's own case
      {"c:\\wads\\plain.wad", "C:\\WADS\\PLAIN.TXT"},
      {dos_->DosPathOf((c_ / "wads" / "Long Level Name.wad").string()), dos_->DosPathOf((c_ / "wads" / "long level name.Txt").string())},
      {"C:\\WADS\\ALONE.WAD", ""},
      {"C:\\WADS\\DIR.WAD", ""},  // a directory is no companion
      {"C:\\WADS\\NONE.WAD", ""},
      {"C:\\", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_->Companion(c.path, "TXT"), c.companion) << c.path;
}

TEST_F(Drives, SymbolicLinksInADriveAreFollowed) {
  fs::create_directories(base_ / "elsewhere");
  Put(base_ / "elsewhere" / "doom2.wad", "iwad");
  fs::create_directory_symlink(base_ / "elsewhere", c_ / "doom2");
  fs::create_symlink(base_ / "missing", c_ / "GONE");
  EXPECT_EQ(ReadAll("C:\\DOOM2\\DOOM2.WAD"), "iwad");
  EXPECT_EQ(List("C:\\*.*", fattr::Directory), "DOOM2:10 QX:10");  // the dangling link is not there
  int h = -1;
  EXPECT_EQ(dos_->Create("C:\\gone", h), doserr::AccessDenied);  // never created through the link
  EXPECT_FALSE(fs::exists(base_ / "missing"));
}

TEST_F(Drives, EnvironmentNamesCompareWithoutCase) {
  EXPECT_EQ(dos_->GetEnv("comspec"), "Z:\\COMMAND.COM");
  EXPECT_EQ(dos_->GetEnv("PATH"), "Z:\\");
  EXPECT_EQ(dos_->GetEnv("TEMP"), "");
  EXPECT_EQ(dos_->Environment(), (std::vector<std::string>{"COMSPEC=Z:\\COMMAND.COM", "Path=Z:\\"}));
}

}  // namespace

// Names of a directory that has not changed for a while are kept between lookups; every
// change of its names, by the host or through the drive, shows at the next lookup.
TEST_F(Drives, SettledDirectoriesSeeEveryChangeOfTheirNames) {
  Put(c_ / "doom" / "doom.wad", "iwad");
  Put(c_ / "doom" / "a long name.wad", "long");
  sleep(3);  // settled: older than the two seconds within which times can hide a change
  EXPECT_EQ(ReadAll("C:\\DOOM\\DOOM.WAD"), "iwad");
  EXPECT_EQ(ReadAll("C:\\DOOM\\ALO~356E.WAD"), "long");
  Put(c_ / "doom" / "map01.wad", "pwad");  // by the host, right after the lookup
  EXPECT_EQ(ReadAll("C:\\DOOM\\MAP01.WAD"), "pwad");
  fs::rename(c_ / "doom" / "doom.wad", c_ / "doom" / "doom1.wad");
  EXPECT_EQ(ReadAll("C:\\DOOM\\DOOM.WAD"), "<error>");
  EXPECT_EQ(ReadAll("C:\\DOOM\\DOOM1.WAD"), "iwad");
  EXPECT_EQ(dos_->Delete("C:\\DOOM\\MAP01.WAD"), 0);
  EXPECT_EQ(ReadAll("C:\\DOOM\\MAP01.WAD"), "<error>");
}

// QX's own creates, renames and deletes keep a directory's names, so a directory of thousands
// of files is not read again for each; another program's changes in the same moments still
// show at the next lookup, and a name freed by a delete goes to the host file that takes it.
TEST_F(Drives, OwnChangesKeepTheNamesAndOthersChangesShow) {
  for (int i = 0; i < 300; ++i) Put(c_ / "qx" / ("a long name " + std::to_string(i) + ".wad"), "x");
  Put(c_ / "qx" / "DOOM.WAD", "upper");
  Put(c_ / "qx" / "doom.wad", "lower");
  EXPECT_EQ(ReadAll("C:\\QX\\QX.CFG"), "config");
  const uint64_t reads = DriveDos::Work().directoryReads;
  SearchRec s;
  for (int round = 0; round < 20; ++round) {
    int h = -1;
    ASSERT_EQ(dos_->Create("C:\\QX\\NEW.TMP", h), 0);
    ASSERT_EQ(dos_->Close(h), 0);
    ASSERT_EQ(dos_->Rename("C:\\QX\\NEW.TMP", "C:\\QX\\OLD.TMP"), 0);
    ASSERT_EQ(dos_->FindFirst("C:\\QX\\OLD.TMP", fattr::AnyFile, s), 0);
    ASSERT_NE(dos_->FindFirst("C:\\QX\\NEW.TMP", fattr::AnyFile, s), 0);
    ASSERT_EQ(dos_->CreateReplacement("C:\\QX\\OLD.TMP", h), 0);
    ASSERT_EQ(dos_->FinishReplacement(h, true), 0);
    ASSERT_EQ(dos_->Delete("C:\\QX\\OLD.TMP"), 0);
    ASSERT_EQ(ReadAll("C:\\QX\\OLD.TMP"), "<error>");
    ASSERT_EQ(ReadAll("C:\\QX\\QX.CFG"), "config");
  }
  EXPECT_LE(DriveDos::Work().directoryReads - reads, 2u);
  dos_->ForgetNames();  // as after a child program: the next lookup reads the directory
  EXPECT_EQ(ReadAll("C:\\QX\\QX.CFG"), "config");
  EXPECT_GT(DriveDos::Work().directoryReads - reads, 2u);

  Put(c_ / "qx" / "other.txt", "other");  // by another program, right after QX's changes
  EXPECT_EQ(ReadAll("C:\\QX\\OTHER.TXT"), "other");
  fs::rename(c_ / "qx" / "qx.cfg", c_ / "qx" / "qx.old");
  EXPECT_EQ(ReadAll("C:\\QX\\QX.CFG"), "<error>");
  EXPECT_EQ(ReadAll("C:\\QX\\QX.OLD"), "config");
  EXPECT_EQ(dos_->Delete("C:\\QX\\DOOM.WAD"), 0);
  EXPECT_EQ(ReadAll("C:\\QX\\DOOM.WAD"), "lower");
}

// A search looks at each entry's file only when it returns it: a caller that keeps the first
// few of a large directory looks at no more, and what it gets is what a full search gives.
TEST_F(Drives, SearchesLookAtTheEntriesTheyReturn) {
  for (int i = 0; i < 500; ++i)
    Put(c_ / "wads" / ("w" + std::to_string(1000 + i) + ".wad"), std::string(size_t(i), 'x'));
  Put(c_ / "wads" / "notes.txt", "text");
  fs::create_directories(c_ / "wads" / "sub.wad");
  fs::permissions(c_ / "wads" / "w1003.wad",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SearchRec s;
  const uint64_t looks = DriveDos::Work().entryLooks;
  ASSERT_EQ(dos_->FindFirst("C:\\WADS\\*.WAD", 0, s), 0);
  for (int i = 1; i < 10; ++i) ASSERT_EQ(dos_->FindNext(s), 0);
  EXPECT_LE(DriveDos::Work().entryLooks - looks, 11u);  // the ten and C:\WADS on the way
  EXPECT_EQ(s.Name(), "W1009.WAD");
  EXPECT_EQ(s.Size(), 9u);
  EXPECT_EQ(List("C:\\WADS\\W100?.WAD", 0),
            "W1000.WAD:20 W1001.WAD:20 W1002.WAD:20 W1003.WAD:21 W1004.WAD:20 W1005.WAD:20 W1006.WAD:20 "
            "W1007.WAD:20 W1008.WAD:20 W1009.WAD:20");
  EXPECT_EQ(List("C:\\WADS\\S*.*", fattr::Directory), "SUB.WAD:10");
  EXPECT_EQ(List("C:\\WADS\\S*.*", 0), "");
  // A file deleted between the search and its turn is not returned.
  ASSERT_EQ(dos_->FindFirst("C:\\WADS\\W14*.WAD", 0, s), 0);
  fs::remove(c_ / "wads" / "w1401.wad");
  ASSERT_EQ(dos_->FindNext(s), 0);
  EXPECT_EQ(s.Name(), "W1402.WAD");
}
