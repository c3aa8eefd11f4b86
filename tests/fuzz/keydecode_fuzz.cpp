// The key decoder: terminal input decodes to the same keys however the bytes are split
// between reads (the first byte picks the split).
#include <string_view>

#include "fuzz_support.h"
#include "platform/emu/keydecode.h"

using platform::emu::Decoded;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<Decoded> whole = platform::emu::DecodeAll(bytes);
  size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  platform::emu::KeyDecoder decoder;
  std::vector<Decoded> split = decoder.Feed(bytes.substr(0, cut));
  std::vector<Decoded> more = decoder.Feed(bytes.substr(cut));
  split.insert(split.end(), more.begin(), more.end());
  more = decoder.Flush();
  split.insert(split.end(), more.begin(), more.end());
  fuzz::Check(!decoder.Pending(), "nothing waits after a flush");
  fuzz::Check(split == whole, "a split read decodes the same keys");
  return 0;
}
