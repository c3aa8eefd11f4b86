// Where the main screen's controls sit: the buttons and the check boxes of the option pages.
#pragma once

#include <array>

#include "players/player_rec.h"
#include "ui/buttons.h"

namespace shell {

using Rect = ui::ButtonRect;  // click areas are rectangles like the buttons

// Items 5-9.
inline constexpr std::array<Rect, 5> PlayerButtons{{
    {2, 5, 12, 7}, {2, 8, 12, 10}, {2, 11, 12, 13}, {2, 14, 6, 16}, {8, 14, 12, 16}}};

// PageLast + 1 .. PageLast + 14: PgUp, PgDn, the MENU and the two game buttons.
inline constexpr std::array<Rect, 14> MenuButtons{{
    {68, 14, 73, 16}, {74, 14, 79, 16},
    {2, 19, 12, 21}, {13, 19, 23, 21}, {24, 19, 34, 21}, {35, 19, 45, 21}, {46, 19, 56, 21},
    {2, 22, 11, 24}, {12, 22, 22, 24}, {23, 22, 40, 24}, {41, 22, 48, 24}, {49, 22, 56, 24},
    {59, 19, 79, 21}, {59, 22, 79, 24}}};

using Flag = bool players::PlayerRec::*;

// A check box of an option page: its mark at (col, row), the box one cell to either side. A
// click that turns it on turns the partners off.
struct CheckBox {
  int page, item, col, row;
  Flag flag;
  std::array<Flag, 2> partners;
};

using P = players::PlayerRec;
inline constexpr std::array<CheckBox, 16> CheckBoxes{{
    {1, 12, 77, 6, &P::Deathmatch, {&P::AltDeathmatch, nullptr}},
    {1, 13, 77, 7, &P::AltDeathmatch, {&P::Deathmatch, nullptr}},
    {1, 14, 77, 8, &P::UseTimer, {}},
    {1, 15, 63, 11, &P::Turbo, {}},
    {1, 16, 63, 12, &P::FastMonsters, {&P::NoMonsters, nullptr}},
    {1, 17, 63, 13, &P::Respawn, {&P::NoMonsters, nullptr}},
    {1, 18, 63, 14, &P::NoMonsters, {&P::FastMonsters, &P::Respawn}},
    {1, 19, 63, 16, &P::DevMode, {}},
    {2, 11, 76, 6, &P::RandomLevels, {}},
    {2, 12, 76, 7, &P::RandomItems, {}},
    {2, 13, 76, 8, &P::RandomLights, {}},
    {2, 14, 76, 9, &P::RandomLightFx, {}},
    {2, 15, 76, 10, &P::RandomFloors, {}},
    // From the keyboard these three are independent; a click keeps them exclusive.
    {2, 16, 63, 13, &P::LoadGame, {&P::RecordDemo, &P::ReplayDemo}},
    {2, 17, 63, 15, &P::RecordDemo, {&P::LoadGame, &P::ReplayDemo}},
    {2, 18, 63, 16, &P::ReplayDemo, {&P::LoadGame, &P::RecordDemo}},
}};

// The check box of an option page item, or null.
inline const CheckBox* CheckBoxOf(int page, int item) {
  for (const CheckBox& b : CheckBoxes)
    if (b.page == page && b.item == item) return &b;
  return nullptr;
}

// The button of an item (5-9 or after the page), or null.
inline const Rect* ButtonOf(int pageLast, int item) {
  if (item >= 5 && item <= 9) return &PlayerButtons[size_t(item - 5)];
  if (item > pageLast && item <= pageLast + 14) return &MenuButtons[size_t(item - pageLast - 1)];
  return nullptr;
}

}  // namespace shell
