/*
 * Interprets a terminfo string as a small stack program: plain characters are copied out, and %
 * sequences push, pop, compute or print numbers. ExpandCapability holds the loop and the position;
 * Format and SkipBranch take that position and return the one to go on from. The state sits in a
 * Machine made fresh for each call, so variables set by %P do not last into the next.
 */
#include "platform/emu/term_params.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace platform::emu {

namespace {

struct Machine {
  std::array<int, 9> p{};
  std::array<int, 26> vars{};
  std::vector<int> stack;
  std::string out;

  // An empty stack yields 0, so a capability that pops too much still expands.
  int Pop() {
    if (stack.empty()) return 0;
    const int v = stack.back();
    stack.pop_back();
    return v;
  }
  void Push(int v) { stack.push_back(v); }
};

// %[:flags][width][.precision][doxXcs]: the printf conversions of the language.
size_t Format(Machine& m, std::string_view cap, size_t i) {
  std::string spec = "%";
  // The colon admits a flag that would otherwise be taken as an operator: %- subtracts, while
  // %:-5d prints left-aligned in width 5.
  if (i < cap.size() && cap[i] == ':') ++i;
  while (i < cap.size() && std::string_view("-+# .0123456789").find(cap[i]) != std::string_view::npos)
    spec += cap[i++];
  if (i >= cap.size()) return i;
  const char conv = cap[i];
  const int v = m.Pop();
  char buffer[64];
  if (conv == 's') {
    std::snprintf(buffer, sizeof buffer, (spec + "d").c_str(), v);
  } else if (conv == 'c') {
    // Appended directly, since a zero byte would end the string in `buffer` and be lost.
    m.out += char(v);
    return i + 1;
  } else if (std::string_view("doxX").find(conv) != std::string_view::npos) {
    std::snprintf(buffer, sizeof buffer, (spec + conv).c_str(), v);
  } else {
    return i + 1;
  }
  m.out += buffer;
  return i + 1;
}

// Skips from just after %t (or %e) to the matching %e or %; of the same nesting level;
// `toElse` stops at %e too.
size_t SkipBranch(std::string_view cap, size_t i, bool toElse) {
  // Counts the %? opened inside the skipped part, so an inner %e or %; does not end the skip.
  int depth = 0;
  while (i + 1 < cap.size()) {
    if (cap[i] != '%') {
      ++i;
      continue;
    }
    const char c = cap[i + 1];
    i += 2;
    if (c == '?') {
      ++depth;
    } else if (c == ';') {
      if (depth == 0) return i;
      --depth;
    } else if (c == 'e' && depth == 0 && toElse) {
      return i;
    }
  }
  return cap.size();
}

int Binary(char op, int a, int b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return b != 0 ? a / b : 0;
    case 'm': return b != 0 ? a % b : 0;
    case '&': return a & b;
    case '|': return a | b;
    case '^': return a ^ b;
    case '=': return a == b;
    case '<': return a < b;
    case '>': return a > b;
    case 'A': return a && b;
    case 'O': return a || b;
    default: return 0;
  }
}

}  // namespace

std::string ExpandCapability(std::string_view cap, std::initializer_list<int> params) {
  Machine m;
  size_t n = 0;
  for (int v : params)
    if (n < m.p.size()) m.p[n++] = v;
  size_t i = 0;
  while (i < cap.size()) {
    if (cap[i] != '%' || i + 1 >= cap.size()) {
      m.out += cap[i++];
      continue;
    }
    const char c = cap[i + 1];
    i += 2;
    switch (c) {
      case '%': m.out += '%'; break;
      case 'p':
        if (i < cap.size() && cap[i] >= '1' && cap[i] <= '9') m.Push(m.p[size_t(cap[i] - '1')]);
        ++i;
        break;
      case 'P':
        if (i < cap.size() && std::islower(static_cast<unsigned char>(cap[i])))
          m.vars[size_t(cap[i] - 'a')] = m.Pop();
        ++i;
        break;
      case 'g':
        m.Push(i < cap.size() && std::islower(static_cast<unsigned char>(cap[i]))
                   ? m.vars[size_t(cap[i] - 'a')]
                   : 0);
        ++i;
        break;
      case '\'':
        m.Push(i < cap.size() ? static_cast<unsigned char>(cap[i]) : 0);
        i += 2;
        break;
      case '{': {
        int v = 0;
        while (i < cap.size() && std::isdigit(static_cast<unsigned char>(cap[i])))
          v = v * 10 + (cap[i++] - '0');
        ++i;  // the closing brace
        m.Push(v);
        break;
      }
      case 'i':
        // Turns 0-based coordinates into 1-based: with 4 and 9, %i%p1%d;%p2%d gives 5;10. The
        // parameters themselves change, so a %p before the %i still pushes the old value.
        ++m.p[0];
        ++m.p[1];
        break;
      case 'l':
        m.Pop();
        m.Push(0);
        break;  // a string's length: parameters here are numbers
      case '!': m.Push(!m.Pop()); break;
      case '~': m.Push(~m.Pop()); break;
      case '?': break;
      case 't':
        if (!m.Pop()) i = SkipBranch(cap, i, true);
        break;
      // Met at the end of a branch that was taken, so the rest up to the matching %; is skipped,
      // further %e included.
      case 'e': i = SkipBranch(cap, i, false); break;
      case ';': break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '<':
      case '>':
      case 'A':
      case 'O': {
        // The right operand is on top: %p1%p2%- with 8 and 3 pops b = 3, then a = 8, and pushes 5.
        const int b = m.Pop(), a = m.Pop();
        m.Push(Binary(c, a, b));
        break;
      }
      // Steps back one so that Format sees the flag or conversion character itself.
      default: i = Format(m, cap, i - 1); break;
    }
  }
  return m.out;
}

}  // namespace platform::emu
