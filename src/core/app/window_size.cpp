/*
 * Chooses the fixed main window when the screen, minus the reserved height, holds it; otherwise
 * maximised.
 */
#include "core/app/window_size.h"

WindowSizing chooseWindowSizing(int screenWidth, int screenHeight)
{
    const int usableHeight = screenHeight - kScreenReserve;
    return screenWidth >= kMainWidth && usableHeight >= kMainHeight ? WindowSizing::Fixed : WindowSizing::Maximised;
}
