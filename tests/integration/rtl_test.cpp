#include "platform/rtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim_machine.h"

using platform::sim::SimMachine;

namespace {

std::string HostText(SimMachine& m, const std::string& dosPath) {
  std::ifstream in(m.HostFile(dosPath), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The peak resident memory of this process since the last ResetPeakMemory, in KB.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
long PeakMemoryKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Every line of a text file, read as the program reads it.
std::vector<std::string> ReadLines(const std::string& name) {
  rtl::TextFile t;
  rtl::Reset(t, name);
  std::vector<std::string> lines;
  while (!rtl::Eof(t)) {
    std::string line;
    rtl::ReadLn(t, line);
    lines.push_back(line);
  }
  rtl::Close(t);
  return lines;
}

}  // namespace

TEST(RunTime, UncheckedFailuresEndTheProgramWithTheReport) {
  struct Case {
    std::function<void()> op;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {[] { rtl::File f; rtl::Reset(f, "MISSING.DAT", 1); }, 2, "Runtime error 2: File not found (C:\\QX\\MISSING.DAT)"},
      {[] { rtl::File f; rtl::Reset(f, "C:\\NODIR\\X.DAT", 1); }, 3, "Runtime error 3: Path not found (C:\\NODIR\\X.DAT)"},
      {[] {
         rtl::File f;
         rtl::Rewrite(f, "SHORT.DAT", 10);
         uint8_t b[25] = {};
         rtl::Write(f, b, 2);
         rtl::Close(f);
         rtl::Reset(f, "SHORT.DAT", 10);
         rtl::Seek(f, 1);
         rtl::Read(f, b, 2);  // one whole record left, two asked for
       },
       100, "Runtime error 100: Disk read error (C:\\QX\\SHORT.DAT)"},
      {[] { rtl::File f; rtl::Close(f); }, 103, "Runtime error 103: File not open"},
      {[] { rtl::File f; rtl::Rewrite(f, "Z:\\NEW.DAT", 1); }, 5, "Runtime error 5: File access denied (Z:\\NEW.DAT)"},
  };
  for (const Case& c : cases) {
    SimMachine m;
    EXPECT_EQ(platform::sim::RunProgram(c.op), c.code) << c.line;
    EXPECT_EQ(m.Report(), c.line);
  }
}

// The report is no text at the cursor over the screen ("RF15Runtime error 101"): the screen
// stays as it was, and the line follows it once the terminal is given back.
TEST(RunTime, TheReportLeavesTheScreenAsItWas) {
  SimMachine m;
  m.video().TextMemory()[(9 * 80) * 2] = 'R';
  m.video().SetCursor(5, 10);
  const std::string before = m.Screen();
  EXPECT_EQ(platform::sim::RunProgram([] { rtl::RuntimeError(101, "QX.PDB"); }), 101);
  EXPECT_EQ(m.Screen(), before);
  EXPECT_EQ(m.Report(), "Runtime error 101: Disk write error (C:\\QX\\QX.PDB)");
}

TEST(RunTime, CheckingOffKeepsTheErrorForTheCaller) {
  SimMachine m;
  rtl::File f;
  {
    rtl::IoCheckOff off;
    EXPECT_EQ(rtl::Reset(f, "MISSING.DAT", 1), 2);
    rtl::Erase("ALSO.DAT");  // the first error is the one kept
  }
  EXPECT_EQ(rtl::IoResult(), 2);
  EXPECT_EQ(rtl::IoResult(), 0);
  rtl::Rewrite(f, "TWO.DAT", 4);
  uint8_t b[8] = {1, 2, 3, 4, 5, 6};
  rtl::Write(f, b, 1);
  rtl::Write(f, b, 1);  // 8 bytes, 2 records
  rtl::Seek(f, 1);
  uint32_t got = 9;
  EXPECT_EQ(rtl::Read(f, b, 2, &got), 0);  // with a count, a short read is no error
  EXPECT_EQ(got, 1u);
  uint32_t size = 0;
  rtl::FileSize(f, size);
  EXPECT_EQ(size, 2u);
  rtl::Close(f);
}

// A copy cut short by the end of the source is a read error only without a count; a full
// disk is a write error either way, as for Write.
TEST(RunTime, CopyTellsTheEndOfTheSourceFromAFullDisk) {
  SimMachine m;
  rtl::File src, dst;
  rtl::Rewrite(src, "SRC.DAT", 1);
  rtl::Write(src, "0123456789", 10);
  rtl::Close(src);
  rtl::Reset(src, "SRC.DAT", 1, platform::OpenMode::Read);
  rtl::Rewrite(dst, "DST.DAT", 1);
  uint32_t done = 0;
  EXPECT_EQ(rtl::Copy(src, 4, dst, 10, &done), 0);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(platform::sim::RunProgram([&] { rtl::Copy(src, 8, dst, 5); }), rtl::DiskReadError);
  m.InjectFaults([](const platform::sim::DosCall& c) {
    return c.op == "Copy" && c.path == "DST.DAT" ? platform::sim::DiskFull : platform::sim::NoFault;
  });
  EXPECT_EQ(platform::sim::RunProgram([&] { rtl::Copy(src, 0, dst, 5, &done); }), rtl::DiskWriteError);
  EXPECT_EQ(m.Report(), "Runtime error 101: Disk write error (C:\\QX\\DST.DAT)");
  m.InjectFaults(nullptr);
  rtl::Close(src);
  rtl::Close(dst);
  EXPECT_EQ(HostText(m, "DST.DAT"), "45678989");  // the short copy still gave what it had
}

TEST(RunTime, TextFilesReadLinesOfUpTo255Characters) {
  SimMachine m;
  {
    std::ofstream out(m.HostFile("C:\\QX\\LINES.TXT"), std::ios::binary);
    out << "first\r\n" << std::string(300, 'x') << "\r\nunix\nlast" << '\x1A' << "after eof";
  }
  const std::vector<std::string> lines = ReadLines("LINES.TXT");
  rtl::TextFile t;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], std::string(255, 'x'));
  EXPECT_EQ(lines[2], "unix");
  EXPECT_EQ(lines[3], "last");

  rtl::Rewrite(t, "OUT.TXT");
  rtl::WriteLn(t, "-config QXDOOM.CFG");
  rtl::Write(t, "-devparm");
  rtl::Close(t);
  EXPECT_EQ(HostText(m, "C:\\QX\\OUT.TXT"), "-config QXDOOM.CFG\r\n-devparm");
}

// A large text file (sparse: a hole of zeros between its lines) is read piece by piece: every
// line arrives, and the memory taken stays far below the file's size.
TEST(RunTime, TextFilesAreReadThroughABoundedBuffer) {
  SimMachine m;
  const uint64_t hole = uint64_t(256) << 20;
  {
    std::ofstream out(m.HostFile("C:\\QX\\HUGE.TXT"), std::ios::binary);
    out << "one\r\ntwo\r";
    out.seekp(std::streamoff(hole));
    out << "\nlast\r\n";
  }
  ResetPeakMemory();
  const long before = PeakMemoryKb();
  const std::vector<std::string> lines = ReadLines("HUGE.TXT");
  const std::vector<std::string> want = {"one", "two", std::string(255, '\0'), "last"};
  EXPECT_EQ(lines, want);
  EXPECT_LT(PeakMemoryKb() - before, 16 * 1024);
}

TEST(RunTime, WholeFileSavesReplaceOrLeaveTheOldFile) {
  SimMachine m;
  rtl::SaveWholeFile("KEYS.DAT", {'o', 'l', 'd'});
  rtl::SaveWholeFile("KEYS.DAT", {'n', 'e', 'w', '!'});
  EXPECT_EQ(HostText(m, "C:\\QX\\KEYS.DAT"), "new!");
  {
    rtl::IoCheckOff off;
    EXPECT_NE(rtl::SaveWholeFile("C:\\NODIR\\KEYS.DAT", {'x'}), 0);
    rtl::IoResult();
  }
  EXPECT_EQ(HostText(m, "C:\\QX\\KEYS.DAT"), "new!");
  for (const auto& e : std::filesystem::directory_iterator(m.HostRoot('C') + "/QX"))
    EXPECT_EQ(e.path().filename(), "KEYS.DAT");  // no temporary file left behind
}

namespace {

std::vector<std::string> HostNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Wherever the save fails, the old file stays whole and no new file is left beside it.
TEST(RunTime, FailedWholeFileSavesKeepTheOldFile) {
  struct Case {
    const char* op;
    int fault;
    int code;
  };
  const Case cases[] = {
      {"CreateReplacement", 5, 5},
      {"Write", platform::sim::DiskFull, rtl::DiskWriteError},
      {"Write", 29, 29},
      {"FinishReplacement", 29, 29},  // the close, the sync or the rename failed
  };
  for (const Case& c : cases) {
    SimMachine m;
    rtl::SaveWholeFile("KEYS.DAT", {'o', 'l', 'd'});
    m.InjectFaults([&](const platform::sim::DosCall& call) { return call.op == c.op ? c.fault : 0; });
    EXPECT_EQ(platform::sim::RunProgram([] { rtl::SaveWholeFile("KEYS.DAT", {'n', 'e', 'w'}); }), c.code)
        << c.op;
    EXPECT_EQ(HostText(m, "C:\\QX\\KEYS.DAT"), "old") << c.op;
    EXPECT_EQ(HostNames(m.HostRoot('C') + "/QX"), std::vector<std::string>{"KEYS.DAT"}) << c.op;
  }
}

// A saved file that is a link stays a link: the new file takes the place of its target,
// wherever that lies, with the target's permissions.
TEST(RunTime, WholeFileSaveThroughALinkKeepsTheLink) {
  namespace fs = std::filesystem;
  SimMachine m;
  const fs::path elsewhere = fs::path(m.HostRoot('C')).parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "real.cfg") << "old";
  fs::permissions(elsewhere / "real.cfg", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = m.HostRoot('C') + "/QX/QX.CFG";
  fs::create_symlink(elsewhere / "real.cfg", link);
  rtl::SaveWholeFile("QX.CFG", {'n', 'e', 'w'});
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(HostText(m, "C:\\QX\\QX.CFG"), "new");
  EXPECT_EQ(fs::status(elsewhere / "real.cfg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(HostNames(elsewhere), std::vector<std::string>{"real.cfg"});
  EXPECT_EQ(HostNames(m.HostRoot('C') + "/QX"), std::vector<std::string>{"QX.CFG"});
}
