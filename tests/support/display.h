#pragma once

// Whether the toolkit could open a display (the window tests need Xvfb).
bool hasDisplay();
void setHasDisplay(bool available);
