/*
 * Holds the utility table in memory and moves it to and from its file as a whole. Loading and
 * saving both go through Fields, so the two directions cannot differ in layout.
 */
#include "utils/utility_list.h"

#include "platform/record.h"
#include "platform/rtl.h"

namespace utils {

std::array<UtilityRec, MaxUtilities> Utilities;
int16_t UtilityCount = 0;

namespace {

template <typename Codec, typename Rec>
void Fields(Codec& c, Rec& r) {
  // The order and lengths are the file format: with a length byte each, 41 + 66 + 66 = 173 bytes.
  c.Str(r.UtilityName, 40);
  c.Str(r.UtilityPath, 65);
  c.Str(r.UtilitySwitches, 65);
}

}  // namespace

void EncodeUtility(const UtilityRec& rec, std::vector<uint8_t>& out) {
  record::Encoder e(out);
  Fields(e, rec);
}

UtilityRec DecodeUtility(const uint8_t* data) {
  UtilityRec rec;
  record::Decoder d(data, UtilityRecSize);
  Fields(d, rec);
  return rec;
}

void LoadUtilities() {
  UtilityCount = 0;
  rtl::File f;
  {
    // Checking is off for the opening alone, so a missing file simply leaves the count at 0.
    rtl::IoCheckOff off;
    rtl::Reset(f, UtilityFile, UtilityRecSize, platform::OpenMode::Read);
    if (rtl::IoResult() != 0) return;
  }
  uint32_t records = 0;
  rtl::FileSize(f, records);
  // Limited before the buffer is sized, so records past the tenth are not read.
  int16_t count = int16_t(records < MaxUtilities ? records : MaxUtilities);
  std::vector<uint8_t> bytes(size_t(count) * UtilityRecSize);
  if (count > 0) rtl::Read(f, bytes.data(), uint32_t(count));
  rtl::Close(f);
  for (int16_t i = 0; i < count; ++i) Utilities[size_t(i)] = DecodeUtility(bytes.data() + size_t(i) * UtilityRecSize);
  UtilityCount = count;
}

bool SaveUtilities() {
  std::vector<uint8_t> bytes;
  for (int16_t i = 0; i < UtilityCount && i < MaxUtilities; ++i) EncodeUtility(Utilities[size_t(i)], bytes);
  rtl::IoCheckOff off;
  rtl::SaveWholeFile(UtilityFile, bytes);
  return rtl::IoResult() == 0;
}

}  // namespace utils
