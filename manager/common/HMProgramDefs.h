#pragma once
// Names of HollixManager that every room of it shows.

// The main window's title, also the caption of the program's message boxes.
#define HM_MAIN_WINDOW_TITLE "Hollix Manager - Parvane"

// HollixManager's answer to a forwarded detection (the result of its WM_COPYDATA), so that the
// detection dialog can say why no session opened.
enum HMDetectedLineAnswer {
    HM_DETECTED_NOT_TAKEN = 0,   // not logged in, or not a record it takes
    HM_DETECTED_OPENED = 1,
    HM_DETECTED_NO_DEVICE = 2,   // no real device of that name
    HM_DETECTED_NO_PORT = 3,     // the device has no port of that title
    HM_DETECTED_NOT_OPENABLE = 4 // the port is disabled or has no TCP port
};
