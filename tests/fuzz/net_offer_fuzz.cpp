// A net game's offer, as a far QX may send anything: the parser takes only offers that are
// exactly their own encoding (so nothing it accepts is read two ways), with names that are DOS
// file names and slots in range, and refuses everything else without touching the record.
#include <string>

#include "fuzz_support.h"
#include "launch/net_offer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  launch::NetOffer offer;
  offer.Player = "untouched";
  const launch::OfferParse parsed = launch::ParseOffer(text, offer);
  fuzz::Check((parsed.status == launch::OfferStatus::TooLong) == (size > launch::MaxOfferSize), "too long means longer than the bound");
  if (parsed.status != launch::OfferStatus::Ok) {
    fuzz::Check(offer.Player == "untouched", "a refused offer leaves the record alone");
    return 0;
  }
  fuzz::Check(launch::EncodeOffer(offer) == text, "an accepted offer is its own encoding");
  int last = 0;
  for (const launch::OfferSlot& s : offer.Slots) {
    fuzz::Check(s.Slot > last && s.Slot <= players::SlotCount, "slots ascend within the table");
    fuzz::Check(launch::IsDosFileName(s.Source.Name), "a slot's source is a DOS file name");
    last = s.Slot;
  }
  for (const auto* f : {&offer.Iwad, &offer.Script})
    fuzz::Check(!*f || launch::IsDosFileName((*f)->Name), "a file is named by a DOS file name");
  return 0;
}
