#pragma once

// Starts the toolkit as the program does (vanished windows tolerated); false
// when no display could be opened.
bool startToolkit(int* argc, char*** argv);
// Whether the toolkit could open a display (the window tests need Xvfb).
bool hasDisplay();
