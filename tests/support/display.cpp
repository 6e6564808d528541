#include "support/display.h"

namespace {
bool display_available = false;
}

bool hasDisplay() { return display_available; }
void setHasDisplay(bool available) { display_available = available; }
