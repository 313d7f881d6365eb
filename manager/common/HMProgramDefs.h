#pragma once
// Names of HollixManager that every room of it shows.

// The main window's title, also the caption of the program's message boxes.
#define HM_MAIN_WINDOW_TITLE "Hollix Manager - Parvane"
