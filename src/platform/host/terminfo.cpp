/*
 * Looks a terminal up in the terminfo database and copies what the program needs into a
 * TerminalDescription. ReadTerminfo loads the entry through setupterm, EncoderCaps and Str query
 * it, and del_curterm then frees it. The queries read the library's current terminal, so they work
 * only between those two calls.
 */
#include "platform/host/terminfo.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

// Only ncurses's database layer; last, as it defines a macro for every capability's long name.
#include <term.h>

namespace platform::host {

namespace {

// tigetstr answers null for an absent capability and -1 cast to a pointer for a name that is no
// string capability; both become an empty string, which the callers test for.
std::string Str(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

emu::TerminalCaps EncoderCaps() {
  using C = emu::TerminalCaps;
  C c;
  // A missing number comes back negative, so the size is at least 1 by 1.
  c.cols = std::max(tigetnum("cols"), 1);
  c.rows = std::max(tigetnum("lines"), 1);
  // tigetflag gives -1 for a name that is no boolean capability, hence the test for > 0 rather
  // than for non-zero.
  c.autoMargin = tigetflag("am") > 0;
  c.lateWrap = tigetflag("xenl") > 0;
  c.backColourErase = tigetflag("bce") > 0;
  const std::initializer_list<std::pair<std::string C::*, const char*>> strings = {
      {&C::cup, "cup"},     {&C::hpa, "hpa"},     {&C::vpa, "vpa"},     {&C::cuf, "cuf"},
      {&C::cub, "cub"},     {&C::cuu, "cuu"},     {&C::cud, "cud"},     {&C::cuf1, "cuf1"},
      {&C::cub1, "cub1"},   {&C::cuu1, "cuu1"},   {&C::cud1, "cud1"},   {&C::cr, "cr"},
      {&C::home, "home"},   {&C::sgr0, "sgr0"},   {&C::setaf, "setaf"}, {&C::setab, "setab"},
      {&C::bold, "bold"},   {&C::blink, "blink"}, {&C::rev, "rev"},     {&C::initc, "initc"},
      {&C::clear, "clear"}, {&C::el, "el"},       {&C::ed, "ed"},       {&C::rep, "rep"},
      {&C::smam, "smam"},   {&C::rmam, "rmam"},   {&C::civis, "civis"}, {&C::cnorm, "cnorm"},
      {&C::cvvis, "cvvis"}, {&C::ss, "Ss"}};
  for (const auto& [field, name] : strings) c.*field = Str(name);
  const int colors = tigetnum("colors");
  const bool canColour = !c.setaf.empty() && !c.setab.empty();
  // Rounded down to a palette of 16, 8 or none: 256 colours count as 16, 8 stay 8, and 4 or a
  // missing number give 0.
  c.colours = !canColour ? 0 : colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
  c.changeColours = c.colours > 0 && tigetflag("ccc") > 0 && !c.initc.empty();
  return c;
}

}  // namespace

bool ReadTerminfo(const char* term, int fd, TerminalDescription& out) {
  // With a place to put the error, setupterm returns on failure; given a null pointer it would
  // print a message and exit.
  int error = 0;
  // setupterm answers 0 (OK) when it found the description.
  if (setupterm(term && *term ? term : "xterm", fd, &error) != 0 && setupterm("xterm", fd, &error) != 0)
    return false;
  out.caps = EncoderCaps();
  out.enterFullScreen = Str("smcup");
  out.leaveFullScreen = Str("rmcup");
  out.originalColours = out.caps.changeColours ? Str("oc") : "";
  out.bellBytes = Str("bel");
  if (out.bellBytes.empty()) out.bellBytes = "\a";
  out.scrollRegion = Str("csr");
  out.saveCursor = Str("sc");
  out.restoreCursor = Str("rc");
  del_curterm(cur_term);  // everything needed is copied out
  return true;
}

}  // namespace platform::host
