// Running another program (DOS EXEC, interrupt 21h function 4Bh).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Exec {
 public:
  virtual ~Exec() = default;
  // Run the program file with the command tail; the terminal is handed over and taken back.
  // Returns a DOS error number; on success `result` holds the termination type in its high
  // byte (0 normal, 1 Ctrl-C) and the exit code in its low byte.
  virtual int Run(const std::string& program, const std::string& tail, uint16_t& result) = 0;
};

}  // namespace platform
