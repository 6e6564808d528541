// How big the main window may be on a given screen.
#pragma once

constexpr int kMainWidth = 990;
constexpr int kMainHeight = 780;
constexpr int kScreenReserve = 80;  // task bars and the window frame

enum class WindowSizing {
    Fixed,      // 990x780, not resizable
    Maximised,  // the screen is too small: maximised and resizable
};

WindowSizing chooseWindowSizing(int screenWidth, int screenHeight);
