/*
 * Draws the build's progress at fixed screen positions and keeps the running percentage. The
 * drawing functions return or skip their output while the window is closed, so a build can call
 * them without checking. The percentage still advances in that case, and ResetProgress has to set
 * the step before a new count begins.
 */
#include "wad/progress.h"

#include <algorithm>
#include <cmath>

#include "screens/progress.h"
#include "ui/draw.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace wad {

namespace {

// A flag and not a count, so one window must be closed before the next is opened.
bool windowOpen = false;
double progressValue = 0;
double progressStep = 0;

// Each cell stands for 4 percent, so 25 cells make a full bar.
constexpr int BarWidth = 25;

void Put(int col, int row, uint8_t attr, const std::string& text) { ui::WriteAt(text, row, col, attr); }

// Blanks columns 10 to 36, which covers both the label and the status text, so a shorter text
// leaves no remains of a longer one.
void ClearLevelRow() { Put(10, 17, 0x5F, ui::Spaces(27)); }

}  // namespace

void OpenProgressWindow() {
  using namespace screens;
  ui::OpenImageWindow(ProgressCol, ProgressRow, ProgressCol + ProgressWidth - 1,
                      ProgressRow + ProgressHeight - 1, Progress, ProgressLength, true);
  windowOpen = true;
}

void CloseProgressWindow() {
  if (!windowOpen) return;
  ui::CloseWindow();
  windowOpen = false;
}
bool ProgressWindowOpen() { return windowOpen; }

void ShowSourcePath(const std::string& path) {
  if (!windowOpen) return;
  Put(8, 14, 0x5E, ui::Spaces(49));
  Put(8, 14, 0x5E, path.size() > 48 ? path.substr(path.size() - 48) : path);
}

void ShowTargetName(const std::string& path) {
  if (!windowOpen) return;
  Put(59, 14, 0x5F, ui::CenterText(ui::FileNameOf(path), 14));
}

void ShowTargetField(const std::string& path) {
  if (!windowOpen) return;
  // Cut and padded to exactly 12 characters, so each name fully covers the one before.
  std::string name = ui::FileNameOf(path).substr(0, 12);
  name.resize(12, ' ');
  Put(60, 14, 0x5F, name);
}

void ShowLevelLabel(const std::string& label) {
  if (!windowOpen) return;
  ClearLevelRow();
  Put(11, 17, 0x5F, label);
}

void ShowLevelStatus(const std::string& text) {
  if (!windowOpen) return;
  ClearLevelRow();
  Put(10, 17, 0x50, text);
}

void ResetProgress(double step) {
  progressStep = step;
  progressValue = 0;
}

double ProgressValue() { return progressValue; }

void ShowProgress(int bar, const std::string& caption, double value) {
  double shown = value == -1 ? progressValue : value;
  if (windowOpen) {
    // Partial cells are dropped: 50 percent gives 12.5, so 12 cells are filled. The clamp keeps
    // both substr calls below within the caption.
    int cells = std::clamp(int(std::trunc(shown / 4)), 0, BarWidth);
    std::string text = caption.substr(0, BarWidth);
    text.resize(BarWidth, ' ');
    int col = bar == 1 ? 11 : 46;
    int row = bar == 1 ? 19 : 18;
    Put(col, row, 0x1F, text.substr(0, size_t(cells)));
    Put(col + cells, row, 0x5F, text.substr(size_t(cells)));
  }
  // The value drawn is not stored. After ResetProgress(25), a call with 50 draws 50 but moves the
  // stored value from 0 to 25.
  if (value != -1) progressValue = std::min(100.0, progressValue + progressStep);
}

}  // namespace wad
