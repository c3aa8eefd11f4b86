// Little-endian field-by-field codec for the program's binary records.
// A string[N] field is one length byte and N character bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace record {

// Little-endian fields in place, for records edited inside a buffer (THINGS, request headers).
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t GetI16(const uint8_t* p) { return int16_t(Get16(p)); }
inline uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16; }
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutI16(uint8_t* p, int16_t v) { Put16(p, uint16_t(v)); }
inline void Put32(uint8_t* p, uint32_t v) {
  Put16(p, uint16_t(v));
  Put16(p + 2, uint16_t(v >> 16));
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void Flag(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
  void I16(int16_t v) { U16(uint16_t(v)); }
  void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
  void I32(int32_t v) { U32(uint32_t(v)); }
  // string[n]: length byte, the characters, zeros up to n.
  void Str(const std::string& s, size_t n) {
    size_t len = s.size() < n ? s.size() : n;
    U8(uint8_t(len));
    out_.insert(out_.end(), s.begin(), s.begin() + long(len));
    out_.insert(out_.end(), n - len, 0);
  }
  // A fixed-size character array (no length byte), padded with `pad`.
  void Chars(const std::string& s, size_t n, uint8_t pad = 0) {
    for (size_t i = 0; i < n; ++i) U8(i < s.size() ? uint8_t(s[i]) : pad);
  }
  void Bytes(const void* p, size_t n) {
    auto b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

// Reads fields from a buffer; reading past its end yields zeros and marks the reader short.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Reader(const std::vector<uint8_t>& v) : Reader(v.data(), v.size()) {}
  uint8_t U8() {
    if (pos_ >= size_) { short_ = true; ++pos_; return 0; }
    return data_[pos_++];
  }
  bool Flag() { return U8() != 0; }
  uint16_t U16() { uint16_t lo = U8(); return uint16_t(lo | (U8() << 8)); }
  int16_t I16() { return int16_t(U16()); }
  uint32_t U32() { uint32_t lo = U16(); return lo | (uint32_t(U16()) << 16); }
  int32_t I32() { return int32_t(U32()); }
  std::string Str(size_t n) {
    size_t len = U8();
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      char c = char(U8());
      if (i < len) s.push_back(c);
    }
    return s;
  }
  std::string Chars(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(char(U8()));
    return s;
  }
  void Bytes(void* p, size_t n) {
    auto b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = U8();
  }
  void Skip(size_t n) { for (size_t i = 0; i < n; ++i) U8(); }
  bool Short() const { return short_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool short_ = false;
};

// One list of a record's fields serves both directions: a record's field function takes
// a codec and the record, and calls the codec once per field, in file order:
//   template <typename Codec, typename Rec> void Fields(Codec& c, Rec& r) { c.I16(r.Age); ... }
// Encoding passes the record as const, decoding as a reference to fill.
class Encoder {
 public:
  explicit Encoder(std::vector<uint8_t>& out) : w_(out) {}
  void U8(const uint8_t& v) { w_.U8(v); }
  void Flag(const bool& v) { w_.Flag(v); }
  void I16(const int16_t& v) { w_.I16(v); }
  void Str(const std::string& s, size_t n) { w_.Str(s, n); }
  void Bytes(const void* p, size_t n) { w_.Bytes(p, n); }

 private:
  Writer w_;
};

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : r_(data, size) {}
  void U8(uint8_t& v) { v = r_.U8(); }
  void Flag(bool& v) { v = r_.Flag(); }
  void I16(int16_t& v) { v = r_.I16(); }
  void Str(std::string& s, size_t n) { s = r_.Str(n); }
  void Bytes(void* p, size_t n) { r_.Bytes(p, n); }

 private:
  Reader r_;
};

}  // namespace record
