/*
 * Runs single-line input fields as nested loops. EditString redraws the field, reads a key and
 * hands it to Editor until an ending key comes, then writes the text back whatever that key was,
 * Esc included. EditNumber wraps it for the numeric fields: it formats the value, has the text
 * edited, reads it back and repeats until the number is in range or Esc drops it. EditWordField
 * loops in the same way around the one-word check. Both error boxes are drawn by ShowFieldMessage.
 */
#include "ui/fields.h"

#include <algorithm>

#include "platform/machine.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace ui {

uint8_t FieldAttr = 0x0F;
uint8_t FieldFreshAttr = 0x3F;
RangeErrorHandler RangeErrorProc = ShowRangeError;

namespace {

bool EndsEditString(KeyCode code) {
  switch (code) {
    case key::Enter: case key::Tab: case key::ShiftTab: case key::Esc:
    case key::Up: case key::Down: case key::PgUp: case key::PgDn:
      return true;
    default:
      // Hotkeys and mouse buttons have codes from 200 up, so they end the field as well.
      return (code >= key::F1 && code <= key::F10) || code >= key::FirstHigh;
  }
}

// The editor's state; positions count from 1 like the text's characters.
struct Editor {
  std::string text;
  int maxLen, width;
  // view is the first character shown, so the cursor stands pos - view cells into the field; the
  // moves below keep that at most width - 1.
  int pos = 1, view = 1;
  bool insert = true;

  void Type(uint8_t ch) {
    const int length = int(text.size());
    // A full text refuses every insertion, but overwriting only past its end: with 5 of 5
    // characters, overwriting at 3 works and at 6 does not.
    if (length >= maxLen && (insert || pos > length)) return;
    if (UpperCaseInput && ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
    if (insert) {
      text.insert(size_t(pos - 1), 1, char(ch));
    } else if (pos <= length) {
      text[size_t(pos - 1)] = char(ch);
    } else {
      text.push_back(char(ch));
    }
    ++pos;
    if (pos - view > width - 1) ++view;
  }

  void Key(KeyCode code) {
    const int length = int(text.size());
    switch (code) {
      case key::Home:
        pos = view = 1;
        break;
      case key::End:
        // In a full text the cursor lands on the last character, not after it: 5 of 5 characters
        // give pos 5.
        pos = std::min(length + 1, maxLen);
        view = std::max(1, pos - (width - 1));
        break;
      case key::Left:
        if (pos > 1) {
          --pos;
          // Scrolling starts when the cursor reaches the first visible cell, so the character
          // before it stays in sight.
          if (pos == view) view = std::max(1, view - 1);
        }
        break;
      case key::Right:
        if (pos + 1 <= length + 1) {
          ++pos;
          if (pos - view > width - 1) ++view;
        }
        break;
      case key::Ins:
        insert = !insert;
        if (insert) {
          CursorUnderline();
        } else {
          CursorBlock();
        }
        break;
      case key::Del:
        if (pos <= length) text.erase(size_t(pos - 1), 1);
        break;
      case key::Backspace:
        if (length > 0) {
          if (pos > 1) --pos;
          text.erase(size_t(pos - 1), 1);
          // In a scrolled view both pos and view step back, so the cursor keeps its cell while
          // hidden text slides in from the left.
          view = std::max(1, view - 1);
        }
        break;
      default:
        break;
    }
  }
};

}  // namespace

KeyCode EditString(std::string& text, int maxLen, int row, int column, int width, const std::string& allowed) {
  Editor e{text, maxLen, width};
  // Editing starts after the last character. With 20 characters and width 10, pos is 21 and view
  // 12: characters 12 to 20 show and the cursor stands in the tenth cell.
  e.pos = int(text.size()) + 1;
  e.view = std::max(1, e.pos - (width - 1));
  // While this holds, an allowed character replaces the whole old text. The first key of any kind
  // clears it, even a character that is refused, so moving the cursor first keeps the text for
  // editing.
  bool fresh = true;
  CursorOn();
  CursorUnderline();
  for (;;) {
    FillBox(column, row, column + width - 1, row, ' ', FieldAttr);
    const size_t first = size_t(e.view - 1);
    if (first < e.text.size()) {
      // At most width - 1 characters are drawn, which leaves the last cell to a cursor standing
      // after the text.
      WriteAt(e.text.substr(first, size_t(std::max(width - 1, 0))), row, column, fresh ? FieldFreshAttr : FieldAttr);
    }
    GotoCell(column + e.pos - e.view, row);
    uint8_t ch = 0;
    const KeyCode code = ReadInput(ch);
    if (EndsEditString(code)) {
      text = e.text;
      CursorOff();
      return code;
    }
    if (code == key::Other || code == key::Space) {
      if (allowed.empty() || allowed.find(char(ch)) != std::string::npos) {
        if (fresh) {
          e.text.clear();
          e.pos = e.view = 1;
        }
        e.Type(ch);
      }
    } else {
      e.Key(code);
    }
    fresh = false;
  }
}

KeyCode EditTextField(std::string& text, int maxLen, int row, int x1, int x2) {
  const KeyCode code = EditString(text, maxLen, row, x1, x2 - x1 + 1, "");
  SetAttrBox(x1, row, x2, row, FieldDoneAttr);
  return code;
}

namespace {

const std::string DecimalChars = "1234567890+-";
const std::string HexChars = "0123456789ABCDEFabcdef";

// How one kind of number field writes, reads and checks its value.
struct NumberKind {
  std::string (*write)(int32_t);
  int32_t (*read)(const std::string&);
  // A reference, so the string must outlive the kind; the two constants above do.
  const std::string& allowed;
  const char* picture;  // hexadecimal fields are padded to their digits
};

KeyCode EditNumber(int32_t& value, int32_t min, int32_t max, int row, int x1, int x2, const NumberKind& kind) {
  // A negative minimum may be the wider of the two limits (-32767 against 32767).
  const int maxLen = int(std::max(kind.write(min).size(), kind.write(max).size()));
  // Kept outside the loop, so a rejected entry is offered again for correction; value changes only
  // once a number is in range.
  std::string text = kind.write(value);
  for (;;) {
    const KeyCode code = EditString(text, maxLen, row, x1, x2 - x1 + 1, kind.allowed);
    // The padded text is what gets read below and what the error box shows.
    if (kind.picture != nullptr) text = FormatPicture(text, kind.picture);
    if (code == key::Esc) return code;
    const int32_t number = kind.read(text);
    if (number < min) {
      RangeErrorProc(row, x1, text, kind.write(min), 1);
    } else if (number > max) {
      RangeErrorProc(row, x1, text, kind.write(max), 2);
    } else {
      value = number;
      return code;
    }
  }
}

// Writing narrows to the field's width, but reading stays at 32 bits, so 40000 typed into a 16-bit
// field fails the range check instead of wrapping to a negative number.
const NumberKind IntKind{[](int32_t n) { return IntToText(int16_t(n)); }, TextToLong, DecimalChars, nullptr};
const NumberKind ShortKind{[](int32_t n) { return ShortToText(int8_t(n)); }, TextToLong, DecimalChars, nullptr};
const NumberKind HexByteKind{[](int32_t n) { return HexByte(uint8_t(n)); },
                             [](const std::string& t) { return int32_t(HexToByte(t)); }, HexChars, "~~"};
const NumberKind HexWordKind{[](int32_t n) { return HexWord(uint16_t(n)); },
                             [](const std::string& t) { return int32_t(HexToWord(t)); }, HexChars, "~~~~"};

// The field edits a 32-bit copy; the value keeps its own width.
template <typename T>
KeyCode EditTyped(T& value, T min, T max, int row, int x1, int x2, const NumberKind& kind) {
  int32_t v = value;
  const KeyCode code = EditNumber(v, min, max, row, x1, x2, kind);
  // Nothing is lost here: v is either the old value or a number between min and max, which are
  // themselves of type T.
  value = T(v);
  return code;
}

}  // namespace

KeyCode EditIntField(int16_t& value, int16_t min, int16_t max, int row, int x1, int x2) {
  return EditTyped(value, min, max, row, x1, x2, IntKind);
}

KeyCode EditShortField(int8_t& value, int8_t min, int8_t max, int row, int x1, int x2) {
  return EditTyped(value, min, max, row, x1, x2, ShortKind);
}

KeyCode EditHexByteField(uint8_t& value, uint8_t min, uint8_t max, int row, int x1, int x2) {
  return EditTyped(value, min, max, row, x1, x2, HexByteKind);
}

KeyCode EditHexWordField(uint16_t& value, uint16_t min, uint16_t max, int row, int x1, int x2) {
  return EditTyped(value, min, max, row, x1, x2, HexWordKind);
}

namespace {

// The field's message under (or above) it, with the value as entered shown in the field.
void ShowFieldMessage(int row, int column, const std::string& entered, const std::string& message) {
  WriteAt(entered, row, column, 0x0F);
  const int length = int(message.size());
  // Centres the message on 80 columns: 50 characters run from column 15 to 64.
  const int left = 40 - length / 2;
  // The box covers rows r - 1 to r + 1. A field on row 19 has it on rows 20 to 22, one on row 20
  // has it on 16 to 18, so the field stays visible either way.
  const int r = row < 20 ? row + 2 : row - 3;
  OpenWindow(left - 1, r, left + length + 1, r, SingleFrame, 0x4F, true, "", 0x00, AlignLeft, true);
  SetAttrBox(left - 2, r - 1, left - 2, r + 1, 0x40);
  SetAttrBox(left - 1, r + 1, left + length + 1, r + 1, 0x40);
  WriteAt(message, r, left, 0x4E);
  // The tone sounds with the message on the screen (a tone shows the frame first).
  platform::Current().speaker().Tone(200, 200);
  // The key that ends the wait is not consumed; the field edited again receives it as its first
  // key.
  WaitKeyOrClick();
  CloseWindow();
}

}  // namespace

void ShowRangeError(int row, int column, const std::string& entered, const std::string& limit, int kind) {
  ShowFieldMessage(row, column, entered,
                   std::string("Sorry, but the value you entered ") +
                       (kind == 2 ? "can not be larger than " : "must be at least ") + limit + "!");
}

void ShowWordError(int row, int column, const std::string& entered) {
  ShowFieldMessage(row, column, entered,
                   std::string("Sorry, but the value you entered ") +
                       (HoldsWordBreak(entered) ? "can not hold blanks, quotes, <, > or |!"
                                                : "can not begin with - or @!"));
}

KeyCode EditWordField(std::string& text, int maxLen, int row, int x1, int x2) {
  // The copy takes the typing, so text holds the last accepted value until a new one passes, and a
  // refused entry can be edited further.
  std::string typed = text;
  for (;;) {
    const KeyCode code = EditString(typed, maxLen, row, x1, x2 - x1 + 1, "");
    // A value stored earlier passes unchanged: the launch refuses it and says why.
    if (typed == text || IsOneWord(typed)) {
      text = typed;
    } else if (code == key::Esc) {
      FillBox(x1, row, x2, row, ' ', FieldAttr);  // the old value stays, and shows again
      // x2 - x1 is the field width less one, the same number of characters EditString shows.
      WriteAt(text.substr(0, size_t(std::max(x2 - x1, 0))), row, x1, FieldAttr);
    } else {
      ShowWordError(row, x1, typed);
      continue;
    }
    SetAttrBox(x1, row, x2, row, FieldDoneAttr);
    return code;
  }
}

}  // namespace ui
