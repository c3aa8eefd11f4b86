// The DOSBox configuration and batch file of one DOS program run, and what comes back.
#include <gtest/gtest.h>

#include "platform/host/dos_runner.h"
#include "platform/host/host_machine.h"

using platform::host::DosBoxFiles;
using platform::host::DosRun;
using platform::host::DriveMap;

namespace {

DosRun SampleRun() {
  DosRun run;
  run.drives = {{'C', "/home/u/dos", false, false},
                {'D', "/media/cd rom", true, false, "/dev/sr0"},
                {'E', "/home/u/wads 100%", false, true},
                {'Z', "/home/u/.local/share/qx/Z", false, true}};
  run.currentDir = "C:\\DOOM2";
  run.program = "C:\\DOOM2\\DOOM2.EXE";
  run.tail = " -warp 1 @C:\\QX\\QXRESP.LST";
  run.runDir = "/tmp/qx-dosbox-1/run";
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string Section(const std::string& config, const std::string& name) {
  size_t a = config.find("[" + name + "]\n");
  if (a == std::string::npos) return "";
  a += name.size() + 3;
  size_t b = config.find("\n[", a);
  return config.substr(a, b == std::string::npos ? std::string::npos : b + 1 - a);
}

}  // namespace

// One mount a drive; a CD-ROM and a readonly drive as DOSBox's CD-ROM drives (the only ones it
// keeps from writes), none for Z:, then the runner's own drive and its batch file.
TEST(DosRunner, DrivesMountAndTheBatchRuns) {
  DosBoxFiles files;
  ASSERT_EQ(platform::host::MakeDosBoxFiles(SampleRun(), files), 0);
  EXPECT_EQ(files.runDrive, 'Y');
  EXPECT_EQ(Section(files.config, "autoexec"),
            "@echo off\n"
            "mount c \"/home/u/dos\"\n"
            "mount d \"/media/cd rom\" -t cdrom\n"
            "mount e \"/home/u/wads 100%%\" -t cdrom\n"
            "mount y \"/tmp/qx-dosbox-1/run\"\n"
            "Y:\\QXRUN.BAT\n"
            "exit\n");
  const auto batch = Lines(files.batch);
  ASSERT_EQ(batch.size(), 4u + 1 + 256 + 5);
  for (const std::string& line : batch) EXPECT_EQ(line.back(), '\r');
  EXPECT_EQ(batch[0], "@echo off\r");
  EXPECT_EQ(batch[1], "C:\r");
  EXPECT_EQ(batch[2], "CD \\DOOM2\r");
  EXPECT_EQ(batch[3], "IF NOT EXIST C:\\DOOM2\\DOOM2.EXE GOTO QXNONE\r");
  EXPECT_EQ(batch[4], "C:\\DOOM2\\DOOM2.EXE -warp 1 @C:\\QX\\QXRESP.LST\r");
  EXPECT_EQ(batch[5], "IF ERRORLEVEL 0 SET QXRC=0\r");
  EXPECT_EQ(batch[5 + 255], "IF ERRORLEVEL 255 SET QXRC=255\r");
  EXPECT_EQ(batch[261], "ECHO %QXRC%>Y:\\QXRC.TXT\r");
  EXPECT_EQ(batch[263], ":QXNONE\r");
  EXPECT_EQ(batch[264], "ECHO none>Y:\\QXRC.TXT\r");

  // The runner's drive is the highest letter left free.
  DosRun taken = SampleRun();
  taken.drives.push_back({'Y', "/y", false, false});
  taken.currentDir = "Y:\\";
  ASSERT_EQ(platform::host::MakeDosBoxFiles(taken, files), 0);
  EXPECT_EQ(files.runDrive, 'X');
  EXPECT_NE(files.config.find("mount x \"/tmp/qx-dosbox-1/run\"\nX:\\QXRUN.BAT\n"), std::string::npos);
  EXPECT_EQ(Lines(files.batch)[2], "CD \\\r");
}

// The tail reaches the program as DOS passes it; nothing in it becomes another DOSBox command.
TEST(DosRunner, TailGoesOnOneBatchLineAsItStands) {
  const std::pair<std::string, std::string> passed[] = {
      {"", "C:\\DOOM2\\DOOM2.EXE"},
      {"  two  blanks\tand tab", "C:\\DOOM2\\DOOM2.EXE  two  blanks\tand tab"},
      {"-file x.wad", "C:\\DOOM2\\DOOM2.EXE -file x.wad"},  // COMMAND.COM's blank before the tail
      {" 100% %PATH% %1 %%", "C:\\DOOM2\\DOOM2.EXE 100%% %%PATH%% %%1 %%%%"},
      {" & ; $(x) `y` 'z' ^ exit", "C:\\DOOM2\\DOOM2.EXE & ; $(x) `y` 'z' ^ exit"},
      {" \"a > b | c < d\" e", "C:\\DOOM2\\DOOM2.EXE \"a > b | c < d\" e"},  // quoted: no redirection
      {" \xC4\xCD\xB3", "C:\\DOOM2\\DOOM2.EXE \xC4\xCD\xB3"},
  };
  for (const auto& [tail, line] : passed) {
    SCOPED_TRACE(tail);
    DosRun run = SampleRun();
    run.tail = tail;
    DosBoxFiles files;
    ASSERT_EQ(platform::host::MakeDosBoxFiles(run, files), 0);
    EXPECT_EQ(Lines(files.batch)[4], line + "\r");
  }
  // What DOSBox's shell would take as redirection, a pipe or a new line is refused, and so is a
  // quote left open, which would hide the rest from that test.
  const std::string refused[] = {" a > b", " <in",         " a | exit", " \"x\" >y",   " a\r\nexit", " a\nb",
                                 std::string(" a\0b", 4), " \x1a",    " \"x >C:\\OUT.TXT", " \"a\" \"b c"};
  for (const std::string& tail : refused) {
    SCOPED_TRACE(tail);
    DosRun run = SampleRun();
    run.tail = tail;
    DosBoxFiles files;
    EXPECT_EQ(platform::host::MakeDosBoxFiles(run, files), platform::doserr::InvalidFunction);
  }
}

TEST(DosRunner, RedirectionAndPathsThatCannotBeWritten) {
  DosRun run = SampleRun();
  run.redirect = {"C:\\IN.TXT", "C:\\OUT.TXT", "C:\\ERR.TXT", true, false};
  DosBoxFiles files;
  ASSERT_EQ(platform::host::MakeDosBoxFiles(run, files), 0);
  EXPECT_EQ(Lines(files.batch)[4], "C:\\DOOM2\\DOOM2.EXE -warp 1 @C:\\QX\\QXRESP.LST <C:\\IN.TXT >>C:\\OUT.TXT\r");

  const auto refused = [](DosRun r, int error) {
    DosBoxFiles f;
    EXPECT_EQ(platform::host::MakeDosBoxFiles(r, f), error);
  };
  DosRun bad = SampleRun();
  bad.drives[0].root = "/home/u/\"quoted\"";
  refused(bad, platform::doserr::PathNotFound);
  bad = SampleRun();
  bad.drives[0].root = "/home/u/new\nline";
  refused(bad, platform::doserr::PathNotFound);
  bad = SampleRun();
  bad.redirect.output = "C:\\A B.TXT";
  refused(bad, platform::doserr::PathNotFound);
  bad = SampleRun();
  bad.program = "C:\\DOOM2\\X>Y.EXE";
  refused(bad, platform::doserr::PathNotFound);
  bad = SampleRun();
  bad.drives.clear();
  for (char l = 'A'; l <= 'Y'; ++l) bad.drives.push_back({l, "/d", false, false});
  refused(bad, platform::doserr::InvalidDrive);
}

// Each [serial] line as DOSBox's option, and whether DOSBox opens what QX holds for it (so
// QX lets go first): everything DOSBox connects, listens on or opens but a modem that calls.
TEST(DosRunner, SerialPortsMapToDosBoxSerialOptions) {
  struct Case {
    std::string line, option;
    bool opens;
  };
  const Case cases[] = {
      {"", "disabled", false},
      {"tcp:game.example.org:2323", "nullmodem server:game.example.org port:2323", true},
      {"tcp:[::1]:5000", "nullmodem server:::1 port:5000", true},
      {"listen:2323", "nullmodem port:2323", true},
      {"listen:127.0.0.1:2323", "nullmodem port:2323", true},  // DOSBox listens on every address
      {"modem", "modem", false},
      {"modem 5000", "modem listenport:5000", true},
      {"modem 127.0.0.1:5000", "modem listenport:5000", true},
      {"/dev/ttyUSB0", "directserial realport:ttyUSB0", true},
      {"/dev/pts/3", "directserial realport:pts/3", true},
      {"/home/u/line", "disabled", false},  // DOSBox opens lines under /dev only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::host::DosBoxSerial(c.line), c.option) << c.line;
    EXPECT_EQ(platform::host::DosBoxOpensLine(c.line), c.opens) << c.line;
  }

  DosRun run = SampleRun();
  run.serial[1] = "modem";
  run.serial[3] = "tcp:h:1";
  DosBoxFiles files;
  ASSERT_EQ(platform::host::MakeDosBoxFiles(run, files), 0);
  EXPECT_EQ(Section(files.config, "serial"),
            "serial1=modem\nserial2=disabled\nserial3=nullmodem server:h port:1\nserial4=disabled\n\n");
}

TEST(DosRunner, ResultFileAndRunnerSetting) {
  uint16_t result = 0xFFFF;
  bool missing = true;
  EXPECT_TRUE(platform::host::ParseDosBoxResult("3\r\n", result, missing));
  EXPECT_EQ(result, 3);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(platform::host::ParseDosBoxResult("255\r\n", result, missing));
  EXPECT_EQ(result, 255);
  EXPECT_TRUE(platform::host::ParseDosBoxResult("none\r\n", result, missing));
  EXPECT_TRUE(missing);
  for (const char* text : {"", "\r\n", "256\r\n", "x\r\n", "-1"})
    EXPECT_FALSE(platform::host::ParseDosBoxResult(text, result, missing)) << text;

  EXPECT_EQ(platform::host::ParseHostConfig("[qx]\nrunner = dosbox\n", "/h").error, "");
  EXPECT_EQ(platform::host::ParseHostConfig("[qx]\nrunner = /usr/bin/dosbox -userconf\n", "/h").error, "");
  EXPECT_EQ(platform::host::ParseHostConfig("[qx]\nrunner = wine\n", "/h").error,
            "runner = wine: the DOS runner is DOSBox (runner = dosbox)");
}
