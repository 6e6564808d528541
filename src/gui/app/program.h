// The program's entry: start-up, the main window and the main loop.
#pragma once

// Never returns normally: the program ends through exit().
int runProgram(int argc, char** argv);
