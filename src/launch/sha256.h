// SHA-256 (FIPS 180-4), which a net game's offer names its files by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace launch {

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t size);
  // The digest as 64 hexadecimal digits in small letters; the hash is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pendingSize_ = 0;
  uint64_t length_ = 0;  // bytes hashed
};

std::string Sha256Hex(const std::string& bytes);

}  // namespace launch
