// Console output into video memory: text in CurrentAttr inside the TextViewport, with line
// ends and scrolling, the cursor following the text. Start-up, fatal stops and the DOS-style
// diagnostics write here.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

struct Viewport {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
};

extern uint8_t CurrentAttr;
extern Viewport TextViewport;

void WriteText(const std::string& text);  // leaves the cursor after the text
void WriteLine(const std::string& text = {});  // ends the line after the text
void ClearViewport();                        // blanks in CurrentAttr, cursor to its top left
// Start-up of the screen: text mode 3, the title line on row 1, console on rows 2-25.
void VideoInit();

// Video memory access shared by all drawing: cell (col, row), 1-based.
uint8_t* CellAt(int col, int row);

}  // namespace ui
