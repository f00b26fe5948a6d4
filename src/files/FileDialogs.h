#pragma once
// The main window's open and save dialogs and the entries of their filter lists, which handlers
// choose by index.

#include "platform/Controls.h"

namespace files {

// Filter list of the open dialog ("OpenDialog"); the indexes below count from 1.
inline constexpr const char* kOpenDialogFilter =
    "YEB data files|*.VN1;*.VN2;*.VN3;*.LK1;*.LK2;*.LK3;*.v1m;*.v3m;*.vn1;*.vn2;*.vn3;*.lk1;*.lk2;*.lk3;*.V1M;*.V3M"
    "|VN1 and VN3 files|*.VN1;*.VN3;*.vn1;*.vn3"
    "|LK1 and LK3 files|*.LK1;*.LK3;*.lk1;*.lk3"
    "|VN3 files|*.VN3;*.vn3"
    "|LK3 files|*.LK3;*.lk3"
    "|VN2 files|*.VN2;*.vn2"
    "|LK2 files|*.LK2;*.lk2"
    "|LK1 files|*.LK1;*.lk1"
    "|VN1 files|*.VN1;*.vn1"
    "|All files|*"
    "|LK3 and VN3 files|*.LK3;*.VN3;*.lk3;*.vn3"
    "|LK1 and VN1 files|*.LK1;*.VN1;*.lk1;*.vn1";
inline constexpr int OpenFilterYebFiles = 1;
inline constexpr int OpenFilterVN1andVN3 = 2;
inline constexpr int OpenFilterLK1andLK3 = 3;
inline constexpr int OpenFilterVN3 = 4;
inline constexpr int OpenFilterLK3 = 5;
inline constexpr int OpenFilterLK1 = 8;
inline constexpr int OpenFilterVN1 = 9;
inline constexpr int OpenFilterLK3andVN3 = 11;
inline constexpr int OpenFilterLK1andVN1 = 12;

// Filter list of the save dialog ("SaveDialog").
inline constexpr const char* kSaveDialogFilter =
    "All files|*"
    "|YEB data files|*.VN1;*.VN2;*.VN3;*.LK1;*.LK2;*.LK3;*.vn1;*.vn2;*.vn3;*.lk1;*.lk2;*.lk3";
inline constexpr int SaveFilterYebFiles = 2;

// The main window's dialogs; without a main window (tests, tools) dialogs of their own.
platform::OpenDialog& MainOpenDialog();
platform::SaveDialog& MainSaveDialog();

}  // namespace files
