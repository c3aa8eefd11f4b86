// QX.CFG: any 6028 bytes decode to a record that encodes to 6028 bytes and decodes the same
// again; loading a damaged or short file ends in the designed ways only.
#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Machine();
  fuzz::Bytes bytes(data, data + size);
  fuzz::Bytes once = config::EncodeConfig(config::DecodeConfig(bytes));
  fuzz::Check(once.size() == config::ConfigRecSize, "a record encodes to its size");
  fuzz::Check(config::EncodeConfig(config::DecodeConfig(once)) == once, "encoding is stable");
  fixture::WriteDosFile("C:\\QX\\QX.CFG", bytes);
  fuzz::Run([] { config::Load(); });
  config::SetDefaults();
  return 0;
}
