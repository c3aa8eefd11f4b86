// Drawing straight into text video memory, in absolute screen cells (the viewport is not
// consulted). Every primitive hides the mouse pointer while it writes and shows it after.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Frame sets: corners and edges in the order top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right, then the left and right title brackets.
extern const std::string SingleFrame;
extern const std::string DoubleFrame;
extern const std::string BlankFrame;

void WriteAt(const std::string& text, int row, int column, uint8_t attr);
void FillBox(int x1, int y1, int x2, int y2, uint8_t character, uint8_t attr);
void ClearBox(int x1, int y1, int x2, int y2, uint8_t attr);
void SetAttrBox(int x1, int y1, int x2, int y2, uint8_t attr);
void ShadowBox(int x1, int y1, int x2, int y2);
// The rectangle's cells row by row, (character, attribute) pairs, nothing between rows.
void SaveBox(int x1, int y1, int x2, int y2, uint8_t* buffer);
void RestoreBox(int x1, int y1, int x2, int y2, const uint8_t* buffer);
void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, const std::string& frame);
// attrA: left edge, bottom edge, top-left and bottom-left corners; attrB: the others.
void DrawShadedFrame(const std::string& frame, int x1, int y1, int x2, int y2, uint8_t attrA, uint8_t attrB);

}  // namespace ui
