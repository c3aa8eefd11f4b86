// The ncurses terminal: presents video memory, turns terminal input into PC keystrokes and
// mouse events, shows the mouse pointer, follows the DAC palette where the terminal can
// change colours, uploads fonts on the Linux console, sounds tones.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/emu/serial_wait.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "platform/video.h"

namespace platform::host {

class Terminal : public Video, public Keyboard, public Mouse, public Speaker {
 public:
  // The controlling terminal, or the given one (not closed here; for tests on a pty).
  explicit Terminal(int ttyFd = -1);
  ~Terminal() override;

  // Enter full-screen mode (done on the first Present if not yet). Empty when it worked,
  // otherwise why no terminal is usable: none at all, or one that cannot place the cursor.
  std::string Start();
  // Hand the terminal to a child program and take it back.
  void Suspend();
  void Resume();
  // Leave the terminal as it was found. On a normal end the rows above the cursor are written
  // to the normal screen so that what the program left on the display stays visible.
  void Stop(bool leaveScreen);
  // Safe to call from a signal handler: gives the terminal back (modes, mouse reporting off,
  // normal screen, colours, cursor style) and nothing else.
  void EmergencyRestore();
  // Safe to call from a signal handler: the next wait for input ends the program through the
  // handler given to OnEndRequest (then the signal's default action), never mid-way.
  static void RequestEnd(int sig);
  void OnEndRequest(std::function<void(int)> handler);

  // Video
  uint8_t* TextMemory() override;
  void SetMode(int mode) override;
  int Mode() override;
  void SetCursor(int col, int row) override;
  void GetCursor(int& col, int& row) override;
  void SetCursorShape(uint8_t start, uint8_t end) override;
  void GetCursorShape(uint8_t& start, uint8_t& end) override;
  void SetDac(int index, uint8_t red, uint8_t green, uint8_t blue) override;
  void GetDac(int index, uint8_t& red, uint8_t& green, uint8_t& blue) override;
  void LoadFont(const uint8_t* glyphs, int height) override;
  void Present() override;

  // Keyboard
  bool KeyPressed() override;
  bool KeyWaiting() override;
  Key ReadKey() override;
  void StuffKey(Key key) override;
  bool WaitInput(int timeoutMs) override;  // also ends when a serial line raised an interrupt
  // The serial lines that input waits also watch and serve.
  void SetWaitSource(emu::WaitSource* source);

  // Mouse
  int Reset() override;
  void Show() override;
  void Hide() override;
  void MoveTo(int col, int row) override;
  void GetState(int& col, int& row, uint16_t& buttons) override;
  MouseHandler SwapHandler(uint16_t mask, MouseHandler handler, uint16_t& previousMask) override;
  void GetSpeed(int& horizontal, int& vertical, int& threshold) override;
  void SetSpeed(int horizontal, int vertical, int threshold) override;

  // Speaker
  void Tone(int frequency, int ms) override;

  // Bytes written to the terminal so far (for measuring what a change costs).
  uint64_t BytesSent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::host
