// Keyboard (BIOS interrupt 16h) and mouse driver (interrupt 33h).
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A keystroke as the BIOS delivers it: character and scan code (character 0 for extended keys).
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;  // a key is waiting (never blocks)
  // A key is in the buffer already: no look at new input, so no mouse event comes through.
  virtual bool KeyWaiting() = 0;
  virtual Key ReadKey() = 0;      // waits for a key
  virtual void StuffKey(Key key) = 0;  // place a keystroke in the keyboard buffer
  // Wait until a key or mouse event arrives or the time runs out; true when one arrived.
  virtual bool WaitInput(int timeoutMs) = 0;
};

// Mouse event mask bits, as interrupt 33h function 0Ch reports them.
namespace mouseev {
inline constexpr uint16_t Move = 0x01;
inline constexpr uint16_t LeftDown = 0x02;
inline constexpr uint16_t LeftUp = 0x04;
inline constexpr uint16_t RightDown = 0x08;
inline constexpr uint16_t RightUp = 0x10;
}  // namespace mouseev

namespace mousebtn {
inline constexpr uint16_t Left = 0x01;
inline constexpr uint16_t Right = 0x02;
}  // namespace mousebtn

struct MouseEvent {
  uint16_t events = 0;   // mouseev bits
  uint16_t buttons = 0;  // mousebtn bits held after the event
  int col = 1;           // 1-based cell
  int row = 1;
};

using MouseHandler = std::function<void(const MouseEvent&)>;

class Mouse {
 public:
  virtual ~Mouse() = default;
  virtual int Reset() = 0;  // number of buttons; 0 when no mouse driver answers
  virtual void Show() = 0;  // the driver's visibility counter: shown when it reaches 0
  virtual void Hide() = 0;
  virtual void MoveTo(int col, int row) = 0;
  virtual void GetState(int& col, int& row, uint16_t& buttons) = 0;
  // Install a handler for the events in mask; returns the previous handler and mask.
  virtual MouseHandler SwapHandler(uint16_t mask, MouseHandler handler, uint16_t& previousMask) = 0;
  // Sensitivity (mickeys per 8 pixels horizontally and vertically) and double-speed threshold.
  virtual void GetSpeed(int& horizontal, int& vertical, int& threshold) = 0;
  virtual void SetSpeed(int horizontal, int vertical, int threshold) = 0;
};

}  // namespace platform
